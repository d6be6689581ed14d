#include "plugin/SwitchParameter.h"

namespace knock
{
// The framework keeps its setter private, so the value it stores stays as sent; get() is the same
// on/off test that the value tree and the engine apply, and it reads one lock-free atomic.
float SwitchParameter::getValue() const { return get() ? 1.0f : 0.0f; }
} // namespace knock
