/*
 * Carries out administrative commands on the score store, logs each outcome and returns it as
 * done, refused or failed. Commands that change an account go through Act, which checks the
 * account before the work runs and turns a false result or a StoreError into failed. Top only
 * reads, so it catches the StoreError itself.
 */
#include "AdminCommand.h"

#include "InputRules.h"
#include "ServerLog.h"
#include "StoreError.h"

#include <cstdio>
#include <fmt/format.h>

namespace rd::server {

// Only a valid account reaches the store or the log, so neither can be steered by what was typed.
template <class Work>
int AdminCommand::Act(std::string_view account, std::string_view unknown, std::string_view did, Work&& work)
{
    if (!InputRules::IsValidAccount(account)) {
        ServerLog::Error(fmt::format("admin: an account is 1 to {} letters, digits, '-', '_' or '.'",
                                     InputRules::maxAccountLength));
        return refused;
    }
    try {
        // False from the work means the store had nothing to act on; it is logged with the unknown
        // text.
        if (!work()) {
            ServerLog::Error(fmt::format("admin: {} {}", unknown, account));
            return failed;
        }
        ServerLog::Info(fmt::format("admin: {}", did));
        return done;
    } catch (const StoreError& error) {
        ServerLog::Error(fmt::format("admin: the store failed: {}", error.what()));
        return failed;
    }
}

int AdminCommand::Top(std::size_t count)
{
    try {
        auto rows = store.Top(count);
        for (const auto& row : rows) {
            fmt::print("{}\t{}\t{}\t{}\n", row.rank, row.account, row.nickname, row.score);
        }
        // Rows are tab-separated on standard output; the flush pushes them out before success is
        // logged.
        std::fflush(stdout);
        ServerLog::Info(fmt::format("admin: listed the top {} rows ({} shown)", count, rows.size()));
        return done;
    } catch (const StoreError& error) {
        ServerLog::Error(fmt::format("admin: the store failed: {}", error.what()));
        return failed;
    }
}

int AdminCommand::Remove(std::string_view account)
{
    // The success text is built before the account is checked, but Act logs it only after the work
    // succeeded. Its temporary string lives until Act returns, so the view stays valid.
    return Act(account, "no score to remove for account", fmt::format("removed the score of account {}", account),
               [&] { return store.Remove(account); });
}

int AdminCommand::Ban(std::string_view account)
{
    return Act(account, "no score and no ban for account", fmt::format("banned account {} and removed its score", account),
               [&] { return store.Ban(account); });
}

int AdminCommand::Unban(std::string_view account)
{
    return Act(account, "no ban to lift for account", fmt::format("unbanned account {}", account),
               [&] { return store.Unban(account); });
}

int AdminCommand::Rename(std::string_view account, std::string_view nickname)
{
    // The nickname is checked before the account, so when both are bad only the nickname is
    // reported. The store and the log get the cleaned form, not the typed one.
    auto clean = InputRules::CleanNickname(nickname);
    if (!clean) {
        ServerLog::Error(fmt::format("admin: a nickname is UTF-8 of at most {} characters",
                                     InputRules::maxNicknameChars));
        return refused;
    }
    return Act(account, "no score to rename for account", fmt::format("renamed account {} to \"{}\"", account, *clean),
               [&] { return store.Rename(account, *clean); });
}

} // namespace rd::server
