#include "core/Physics.h"

namespace rd {

void Physics::Reset() {}
void Physics::Step() {}

} // namespace rd
