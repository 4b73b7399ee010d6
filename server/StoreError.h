#pragma once

#include <stdexcept>

namespace rd::server {

/// A store could not do its work (disk, Redis down, timeout); the request gets a 503 and nothing is promised.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace rd::server
