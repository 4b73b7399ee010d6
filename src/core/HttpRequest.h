#pragma once
#include <string>

namespace rd {

// One HTTP exchange started through the platform's HttpClient. The backend finishes it during a
// later frame's poll, never inside the call that started it; routines co_await it.
class HttpRequest {
public:
    // True once an answer arrived or the request failed.
    bool IsDone() const { return done; }
    // True when no answer arrived (connection, timeout) or the status was not 2xx.
    bool IsError() const { return error; }
    // The HTTP status, 0 when no answer arrived.
    int Status() const { return status; }
    // The answer's body; empty for a failed request.
    const std::string& Text() const { return text; }
    // Why the request failed, for the log; empty on success.
    const std::string& ErrorText() const { return errorText; }

    // Backend: an answer arrived.
    void Complete(int httpStatus, std::string body);
    // Backend: no usable answer.
    void Fail(std::string reason);

private:
    bool done = false;
    bool error = false;
    int status = 0;
    std::string text;
    std::string errorText;
};

} // namespace rd
