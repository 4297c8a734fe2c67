#!/usr/bin/env bash
echo "window session: not yet"
