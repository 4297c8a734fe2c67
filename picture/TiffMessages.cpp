/*
 * Hands libtiff's warnings and errors to one handler; after the first success later calls return
 * at once, even with another handler.
 */
#include "picture/TiffMessages.h"

#include <atomic>

#ifdef _WIN32
#include <tiffio.h>
#else
#include "platform/LoadedLibraries.h"
#endif

namespace morvex::picture {

void KeepTiffMessagesWith(TiffMessageHandler handler) {
    static std::atomic<bool> kept{false};
    if (kept) return;
#ifdef _WIN32
    TIFFSetWarningHandler(handler);
    TIFFSetErrorHandler(handler);
#else
    using SetHandler = TiffMessageHandler (*)(TiffMessageHandler);
    const auto setWarning = reinterpret_cast<SetHandler>(LoadedFunction("libtiff", "TIFFSetWarningHandler"));
    const auto setError = reinterpret_cast<SetHandler>(LoadedFunction("libtiff", "TIFFSetErrorHandler"));
    // With either function not found, neither handler is set and kept stays false, so the next
    // call looks again.
    if (!setWarning || !setError) return;
    setWarning(handler);
    setError(handler);
#endif
    kept = true;
}

}  // namespace morvex::picture
