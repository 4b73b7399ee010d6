#pragma once

#include "RawConnection.h"

#include <string_view>

namespace rd::server::test {

/// A bare HTTP/1.1 client over a socket, so tests can send exactly the bytes a hostile client would.
/// One request per connection.
class TestHttp {
public:
    /// What came back; status 0 when the connection failed.
    using Answer = RawConnection::Answer;

    /// Sends raw request bytes to 127.0.0.1:port from the source address `from`.
    static Answer Raw(int port, std::string_view request, const char* from = "127.0.0.1");
    /// GET target.
    static Answer Get(int port, std::string_view target, const char* from = "127.0.0.1");
    /// POST target with a body of the given media type.
    static Answer Post(int port, std::string_view target, std::string_view body,
                       std::string_view contentType = "application/x-www-form-urlencoded");
};

} // namespace rd::server::test
