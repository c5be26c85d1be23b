#include "gcode/checked_math.h"

namespace spirocut::checked {

void ThrowDivisionByZero() {
    throw GenerationError(kDivisionByZeroMessage);
}
void ThrowInvalidOperation() {
    throw GenerationError(kInvalidOperationMessage);
}
void ThrowOverflow() {
    throw GenerationError(kOverflowMessage);
}

} // namespace spirocut::checked
