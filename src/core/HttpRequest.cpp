/*
 * Records how an exchange ended: either call marks it done, and a failure leaves a reason and no
 * body.
 */
#include "core/HttpRequest.h"

#include <utility>

namespace rd {

void HttpRequest::Complete(int httpStatus, std::string body)
{
    done = true;
    status = httpStatus;
    // A 404 thus keeps its status but loses its body.
    error = httpStatus < 200 || httpStatus > 299;
    if (error) {
        errorText = "HTTP " + std::to_string(httpStatus);
        text.clear();
    } else {
        text = std::move(body);
    }
}

void HttpRequest::Fail(std::string reason)
{
    done = true;
    error = true;
    status = 0;
    text.clear();
    errorText = std::move(reason);
}

} // namespace rd
