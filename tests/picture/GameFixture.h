// A synthetic game directory opened in a store, and a folder to import
// from, for the picture layer's import tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "facedata/FaceStore.h"
#include "TestGameDir.h"

namespace morvex::test {

class GameAndImportFolder : public ::testing::Test {
protected:
    void SetUp() override {
        MakeGameDir(m_game.Path());
        ASSERT_TRUE(m_store.Initialize());
        ASSERT_TRUE(m_store.CheckFiles(m_game.Folder()).baseOpened);
        m_store.OpenFiles(m_game.Folder());
    }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) { WriteBytes(m_in.Path() / name, bytes); }

    TempDir m_game;
    TempDir m_in;
    FaceStore m_store;
};

}  // namespace morvex::test
