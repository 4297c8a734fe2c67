// A synthetic game directory opened in a store, and a folder to import
// from, for the picture layer's import tests; the import as morvex-tool
// runs it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "facedata/FacePartValue.h"
#include "facedata/FaceStore.h"
#include "picture/PictureImport.h"
#include "TestGameDir.h"

namespace morvex::test {

// The import with the faces' new images stored into the store as changes.
inline picture::PictureImportReport ImportAndStore(FaceStore& store, const std::filesystem::path& folder, FaceSize size, int first,
                                                   int last, const picture::PictureImportOptions& options,
                                                   const picture::ImportProgress& progress = {}) {
    picture::PictureImportReport report = picture::ImportPictures(store, folder, size, first, last, options, progress);
    for (const FacePartValue& image : report.images) store.StorePart(image);
    return report;
}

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
