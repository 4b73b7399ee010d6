#pragma once
#include "core/Component.h"

#include <functional>

namespace rd {

// Brings the local services' answers to the main thread on the next frame, as the platform services
// deliver theirs, so callers never hear back inside the call that asked. Lives on a persistent
// object made when first needed.
class ServiceRelay : public Component {
public:
    // Runs the callback on the next frame; dropped (and logged) when no engine runs.
    static void Post(std::function<void()> callback);

private:
    Routine Deliver(std::function<void()> callback);
};

} // namespace rd
