#pragma once
// The Windows MulDiv, for sizes computed as the designed program computed them.
namespace quillon {

// MulDiv: a * b / c rounded half away from zero, in 64 bits; -1 when c is 0.
int MulDiv(int a, int b, int c);

}  // namespace quillon
