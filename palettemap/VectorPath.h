// Which vectors the mapping's hot loops run on: on x86 processors with
// AVX2, eight floats a register; otherwise four. Both ways give the same
// faces to the bit (the loops do the same operations on each lane), so
// which one a machine takes changes only the time.
#pragma once

namespace morvex::detail {

// Whether this processor (and its system) runs AVX2 code.
bool WideVectorsAvailable();
// Whether the loops take the eight-float way: available and not switched off.
bool UseWideVectors();
// Switches the eight-float way off (or on again, where available), for the
// whole process: for tests that compare the two.
void SetWideVectors(bool on);

}  // namespace morvex::detail
