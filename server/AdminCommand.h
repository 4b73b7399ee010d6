#pragma once

#include "StoreAdmin.h"

#include <cstddef>
#include <string_view>

namespace rd::server {

/// The operator's commands on a store: each checks its input by the same rules a Send meets, acts, logs what
/// it did to which account, and answers the process's exit code.
class AdminCommand {
public:
    static constexpr int done = 0;
    /// The account is unknown or the store failed.
    static constexpr int failed = 1;
    /// The input breaks the rules and nothing was asked of the store.
    static constexpr int refused = 2;

    explicit AdminCommand(StoreAdmin& store) : store(store) {}

    /// Prints rank, account, nickname and score of the first count rows, a tab between them.
    int Top(std::size_t count);
    int Remove(std::string_view account);
    int Ban(std::string_view account);
    int Unban(std::string_view account);
    int Rename(std::string_view account, std::string_view nickname);

private:
    template <class Work>
    int Act(std::string_view account, std::string_view unknown, std::string_view did, Work&& work);

    StoreAdmin& store;
};

} // namespace rd::server
