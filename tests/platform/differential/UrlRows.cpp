// URLs as callers give them. None names a host that a resolver would have to be asked for.
#include "tests/platform/differential/ExchangeRow.h"

namespace test {

std::vector<ExchangeRow> UrlRows() {
    static const struct {
        const char* name;
        const char* url;
    } rows[] = {
        // targets
        {"no path", "{at}"},
        {"a query behind the host", "{at}?a=b"},
        {"a fragment behind the host", "{at}#part"},
        {"a path", "{at}/a/b.c"},
        {"a query", "{at}/a?b=c&d=e"},
        {"an empty query", "{at}/a?"},
        {"two question marks", "{at}/a?b?c"},
        {"a fragment", "{at}/a#part"},
        {"a query and a fragment", "{at}/a?b=c#part"},
        {"dot segments", "{at}/a/../b/./c"},
        {"doubled slashes", "{at}//a//b"},
        {"percent signs", "{at}/a%20b%2Fc?d=%C3%BC"},
        {"a percent sign that encodes nothing", "{at}/a%zz"},
        {"a blank in the path", "{at}/a b"},
        {"a blank in the query", "{at}/a?b c"},
        {"a blank at the end", "{at}/a "},
        {"braces", "{at}/a?f={x}"},
        {"quotes and angles", "{at}/\"<a>\""},
        {"a bar and a caret", "{at}/a|b^c`d"},
        {"a backslash in the path", "{at}/a\\b"},
        {"brackets in the query", "{at}/a?b[0]=1"},
        {"a plus and marks", "{at}/a+b;c=d,e!f$g'h(i)*j:k@l"},
        {"UTF-8 in the path", "{at}/gr\xC3\xBC\xC3\x9F"},
        {"UTF-8 in the query", "{at}/?q=gr\xC3\xBC\xC3\x9F"},
        {"a path that is not UTF-8", "{at}/a\xFF"},
        // hosts
        {"a name for the loopback", "http://localhost:{port}/"},
        {"a name in capitals", "http://LOCALHOST:{port}/"},
        {"an address of fewer numbers", "http://127.1:{port}/"},
        {"an address in one number", "http://2130706433:{port}/"},
        {"a port with zeros", "http://127.0.0.1:000{port}/"},
        // faults
        {"nothing", ""},
        {"garbage", "no URL at all"},
        {"no scheme", "127.0.0.1:{port}/"},
        {"a scheme alone", "http://"},
        {"a scheme and a colon", "http:"},
        {"one slash", "http:/127.0.0.1:{port}/"},
        {"no colon", "http//127.0.0.1:{port}/"},
        {"ftp", "ftp://127.0.0.1:{port}/"},
        {"a file", "file:///etc/hostname"},
        {"ws", "ws://127.0.0.1:{port}/"},
        {"an upper-case scheme", "HTTP://127.0.0.1:{port}/"},
        {"a mixed-case scheme", "Http://127.0.0.1:{port}/"},
        {"a user and a password", "http://user:word@127.0.0.1:{port}/"},
        {"a user", "http://user@127.0.0.1:{port}/"},
        {"a password", "http://:word@127.0.0.1:{port}/"},
        {"an empty user", "http://@127.0.0.1:{port}/"},
        {"an empty user and password", "http://:@127.0.0.1:{port}/"},
        {"an empty host", "http:///a"},
        {"an empty host with a port", "http://:{port}/"},
        {"port 0", "http://127.0.0.1:0/"},
        {"a port out of range", "http://127.0.0.1:65536/"},
        {"a port far out of range", "http://127.0.0.1:4295000000/"},
        {"a port that is no number", "http://127.0.0.1:eighty/"},
        {"a port below 0", "http://127.0.0.1:-1/"},
        {"a port with a sign", "http://127.0.0.1:+{port}/"},
        {"a port with rubbish behind", "http://127.0.0.1:{port}x/"},
        {"two ports", "http://127.0.0.1:{port}:{port}/"},
        {"a blank in front", " {at}/"},
        {"a blank in the host", "http://127.0.0 .1:{port}/"},
        {"a tab", "{at}/a\tb"},
        {"a line break", "{at}/a\r\nX-Row: 1"},
        {"a line feed", "{at}/a\nb"},
        {"the byte 7F", "{at}/a\x7F"},
        {"a backslash for a slash", "http:\\\\127.0.0.1:{port}\\"},
        {"a bracket that stays open", "http://[::1"},
        {"brackets round nothing", "http://[]:{port}/"},
        {"brackets round a name", "http://[localhost]:{port}/"},
        {"a percent sign in the host", "http://127.0.0.1%2e:{port}/"},
        {"angles in the host", "http://<127.0.0.1>:{port}/"},
        {"brackets round four numbers", "http://[127.0.0.1]:{port}/"},
        {"rubbish behind the brackets", "http://[::1]x:{port}/"},
        {"an IPv6 address, and nobody there", "http://[::1]:1/"},
        {"a zone in an address", "http://[::1%25lo]:{port}/"},
        {"a host that is not UTF-8", "http://\xFF:{port}/"},
    };
    std::vector<ExchangeRow> list;
    for (const auto& row : rows)
        list.push_back({.name = std::string("URL: ") + row.name, .url = row.url});
    return list;
}

}  // namespace test
