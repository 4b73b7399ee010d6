#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rd {

// Percent-encodes a value for a query string or a form body (RFC 3986 unreserved stay as they are).
std::string UrlEncode(std::string_view value);

// The fields of a URL-encoded form, sent in the order they were added.
class HttpForm {
public:
    // Appends a field.
    void AddField(std::string name, std::string value) { fields.emplace_back(std::move(name), std::move(value)); }
    // The body: "name=value&..." with names and values encoded.
    std::string Encoded() const;
    // The fields in order.
    const std::vector<std::pair<std::string, std::string>>& Fields() const { return fields; }

private:
    std::vector<std::pair<std::string, std::string>> fields;
};

} // namespace rd
