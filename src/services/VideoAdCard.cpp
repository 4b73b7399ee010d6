#include "services/VideoAdCard.h"

#include "core/GameObject.h"

namespace rd {

void VideoAdCard::Update()
{
    if (--framesLeft > 0)
        return;
    Object::Destroy(gameObject());
    // Moved out first, so the card can never report twice.
    auto callback = std::move(onClosed);
    onClosed = nullptr;
    if (callback)
        callback(result);
}

} // namespace rd
