// What the window shows, kept between sessions: the views' zoom, the list's
// thumbnail size (the display mode), the face-point mask switch and the
// current face, which is shown again only when the game folder is the same.
// The settings keep them in plain words (app/Settings.h).
#pragma once

#include <optional>
#include <string>

#include "facedata/FaceFormat.h"

namespace morvex::app {

struct EditorContext;

// The settings' words for each value, and back; nothing for words that
// name no value.
std::string ZoomSettingValue(int mode);
std::optional<int> ZoomFromSetting(const std::string& value);
std::string SizeSettingValue(FaceSize size);
std::optional<FaceSize> SizeFromSetting(const std::string& value);

// Before the game is opened: the zoom, the thumbnail size and the mask as
// the settings keep them (a zoom the screen cannot hold stays at 1x).
void ApplyViewSettings(EditorContext& context);
// Once it is opened: the face the settings name, when they name it for
// the game folder now open.
void ShowRememberedFace(EditorContext& context);
// Into the settings, before the window closes; without a current face the
// face remembered before is kept.
void KeepViewSettings(EditorContext& context);

}  // namespace morvex::app
