/*
 * Translates the window's view state to and from the words in AppSettings, and moves it between
 * those settings and the live controls. A word that cannot be read gives nothing, and the control
 * it belongs to is then left as it is. The zoom and mask parts are skipped while c.zoom is null,
 * so their kept settings survive.
 */
#include "app/ViewState.h"

#include <charconv>

#include "app/EditorContext.h"
#include "app/FaceNavigation.h"
#include "app/ViewZoomControl.h"
#include "platform/OsFile.h"
#include "ui/FaceListView.h"

namespace morvex::app {

namespace {
constexpr const char* kZoomFitValue = "fit";
constexpr const char* kTrue = "true";
constexpr const char* kFalse = "false";
// Indexed by SizeIndex, so the words must stand in its order. They are also what SizeFromSetting
// compares with: changing one makes settings already kept unreadable.
constexpr const char* kSizeValues[kFaceSizeCount] = {"large", "small", "tiny"};

// The whole text must be a number that fits an int: "12" gives 12, while "12a", " 5" and the empty
// text give nothing. "-3" is read as -3, so callers must check the range themselves.
std::optional<int> NumberFrom(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end) return std::nullopt;
    return value;
}
}  // namespace

std::string ZoomSettingValue(int mode) {
    return mode == ui::kZoomFit ? std::string(kZoomFitValue) : std::to_string(mode);
}

std::optional<int> ZoomFromSetting(const std::string& value) {
    if (value == kZoomFitValue) return ui::kZoomFit;
    const std::optional<int> factor = NumberFrom(value);
    if (!factor || *factor < ui::kMinZoom || *factor > ui::kMaxZoom) return std::nullopt;
    return factor;
}

std::string SizeSettingValue(FaceSize size) { return kSizeValues[SizeIndex(size)]; }

std::optional<FaceSize> SizeFromSetting(const std::string& value) {
    for (FaceSize size : kAllFaceSizes)
        if (value == kSizeValues[SizeIndex(size)]) return size;
    return std::nullopt;
}

void ApplyViewSettings(EditorContext& c) {
    const AppSettings& s = c.settings;
    if (const std::optional<FaceSize> size = SizeFromSetting(s.thumbnailSize)) c.Faces().SetDisplayMode(*size);
    if (c.zoom) {
        if (const std::optional<int> zoom = ZoomFromSetting(s.zoom)) c.zoom->SetMode(*zoom);
        // Just the exact word "false" hides the mask; an empty or unknown value leaves the switch
        // alone.
        if (s.showMask == kFalse) c.zoom->SetMaskShown(false);
    }
}

void ShowRememberedFace(EditorContext& c) {
    const AppSettings& s = c.settings;
    // The tests run from left to right, so *slot is read only after it is known to hold a number.
    const std::optional<int> slot = NumberFrom(s.currentFace);
    // The same game folder however it is named now: an empty game path is
    // the working folder, whose full path was kept.
    if (!slot || !c.document.IsValidSlot(*slot) || s.currentFaceGamePath.empty() ||
        !IsSameFolder(s.currentFaceGamePath, c.document.GameDir()))
        return;
    GoToFace(c, *slot);
}

void KeepViewSettings(EditorContext& c) {
    AppSettings& s = c.settings;
    s.thumbnailSize = SizeSettingValue(c.DisplayMode());
    if (c.zoom) {
        s.zoom = ZoomSettingValue(c.zoom->Mode());
        s.showMask = c.zoom->IsMaskShown() ? kTrue : kFalse;
    }
    // Slot and folder are written together, so a slot is never paired with the folder of another
    // game.
    if (c.document.HasCurrentFace()) {
        s.currentFace = std::to_string(c.document.CurrentSlot());
        // An empty game path (the files in the working folder) is kept as
        // the folder's full path, so that the face comes back there.
        const std::filesystem::path& game = c.document.GameDir();
        s.currentFaceGamePath = game.empty() ? CanonicalFolder(game) : game;
    }
}

}  // namespace morvex::app
