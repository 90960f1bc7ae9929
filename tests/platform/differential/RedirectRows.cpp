// Redirects: which are followed, with which method and body, and what goes to another server.
#include "tests/platform/differential/ExchangeRow.h"

namespace test {
namespace {

std::vector<ExchangeRow> StatusAndMethodRows() {
    std::vector<ExchangeRow> rows;
    for (const int status : {301, 302, 303, 307, 308}) {
        for (const char* method : {"GET", "HEAD", "POST", "PUT", "DELETE"}) {
            const std::string name = "redirect: " + std::to_string(status) + " of " + method;
            const std::string body =
                std::string_view(method) == "POST" || std::string_view(method) == "PUT" ? "abc" : "";
            rows.push_back(
                {.name = name, .method = method, .body = body, .answers = {Moved(status, "{at}/two")}});
            rows.push_back({.name = name + ", left alone",
                            .method = method,
                            .body = body,
                            .flags = kLeaveRedirects,
                            .answers = {Moved(status, "{at}/two")}});
        }
    }
    for (auto& row : rows) {  // an answer to HEAD has no body
        if (row.method != "HEAD")
            continue;
        row.answers = {
            Answer::Raw(row.answers.front().bytes.substr(0, row.answers.front().bytes.find("\r\n\r\n") + 4)),
            Answer::Raw("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 5\r\n\r\n")};
    }
    return rows;
}

ExchangeRow To(std::string name, const std::string& location) {
    return {.name = "redirect: " + std::move(name), .url = "{at}/a/b?c=d", .answers = {Moved(302, location)}};
}

}  // namespace

std::vector<ExchangeRow> RedirectRows() {
    std::vector<ExchangeRow> rows = StatusAndMethodRows();
    for (auto& row : {
             To("to a path", "/two"),
             To("to a relative path", "two"),
             To("to a relative path upwards", "../two"),
             To("to a query", "?e=f"),
             To("with a fragment", "/two#part"),
             To("with a blank in the path", "/two words"),
             To("with UTF-8 in the path", "/gr\xC3\xBC\xC3\x9F"),
             To("to nowhere", ""),
             To("to a scheme-less host", "//127.0.0.1:{port}/two"),
             To("to ftp", "ftp://127.0.0.1:{port}/two"),
             To("to a file", "file:///etc/hostname"),
             To("to an upper-case scheme", "HTTP://127.0.0.1:{port}/two"),
             To("with a user", "http://user:word@127.0.0.1:{port}/two"),
             To("to an empty host", "http:///two"),
             To("to a port out of range", "http://127.0.0.1:70000/two"),
             To("to garbage", "http://[::1"),
             To("to a refused connection", "http://127.0.0.1:1/"),
         })
        rows.push_back(row);
    rows.push_back({.name = "redirect: without a Location", .answers = {Whole(302, {}, "where?")}});
    rows.push_back({.name = "redirect: two Locations",
                    .answers = {Whole(302, {{"Location", "/two"}, {"Location", "/three"}}, "moved")}});
    rows.push_back({.name = "redirect: 300 with a Location", .answers = {Moved(300, "/two")}});
    rows.push_back(
        {.name = "redirect: 304 with a Location",
         .answers = {Answer::Raw("HTTP/1.1 304 Same\r\nConnection: close\r\nLocation: /two\r\n\r\n")}});
    rows.push_back({.name = "redirect: 305 with a Location", .answers = {Moved(305, "/two")}});
    rows.push_back({.name = "redirect: 201 with a Location", .answers = {Moved(201, "/two")}});
    for (const int count : {2, 9, 10, 11, 30})
        rows.push_back(
            {.name = "redirect: " + std::to_string(count) + " in a row",
             .answers = std::vector<Answer>(static_cast<std::size_t>(count), Moved(302, "/again"))});
    const HeaderPairs secrets = {{"Authorization", "Bearer abc"}, {"Cookie", "a=1"}, {"X-Row", "1"}};
    rows.push_back(
        {.name = "redirect: headers within a server", .headers = secrets, .answers = {Moved(302, "/two")}});
    rows.push_back({.name = "redirect: headers to another server",
                    .headers = secrets,
                    .answers = {Moved(302, "{other}/two")}});
    rows.push_back({.name = "redirect: the caller's Host to another server",
                    .headers = {{"Host", "elsewhere.test"}},
                    .answers = {Moved(302, "{other}/two")}});
    rows.push_back({.name = "redirect: a POST to another server, 307",
                    .method = "POST",
                    .headers = {{"Content-Type", "text/plain"}},
                    .body = "abc",
                    .answers = {Moved(307, "{other}/two")}});
    rows.push_back({.name = "redirect: a POST that becomes a GET keeps its type",
                    .method = "POST",
                    .headers = {{"Content-Type", "text/plain"}},
                    .body = "abc",
                    .answers = {Moved(302, "/two")}});
    rows.push_back(
        {.name = "redirect: an empty POST, 302", .method = "POST", .answers = {Moved(302, "/two")}});
    rows.push_back(
        {.name = "redirect: an empty POST, 307", .method = "POST", .answers = {Moved(307, "/two")}});
    rows.push_back({.name = "redirect: a cookie that it sets",
                    .answers = {Whole(302, {{"Location", "/two"}, {"Set-Cookie", "a=1"}}, "moved")}});
    rows.push_back({.name = "redirect: from http to https",
                    .answers = {Moved(302, "{other}/two")},
                    .other = Peer::kCertified});
    rows.push_back({.name = "redirect: from https to http",
                    .answers = {Moved(302, "{other}/two")},
                    .peer = Peer::kCertified});
    rows.push_back({.name = "redirect: from https to https",
                    .answers = {Moved(302, "{other}/two")},
                    .peer = Peer::kCertified,
                    .other = Peer::kCertified});
    rows.push_back({.name = "redirect: to a wrong certificate",
                    .answers = {Moved(302, "{other}/two")},
                    .peer = Peer::kCertified,
                    .other = Peer::kWrongHost});
    return rows;
}

}  // namespace test
