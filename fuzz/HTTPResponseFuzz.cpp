// The send-once path's answer reader. Each input (after a prefix of four bytes that give the
// piece sizes, 1 to 37) is read whole and in pieces, with no close and with each kind of
// close: the same outcome either way (state, failure kind, status, headers, body); no body
// on 204 or 304; every field a token name with a value free of CR, LF, NUL and outer white
// space; bytes after a complete answer change nothing.
#include "fuzz/FuzzSupport.h"

#include "MarviskKit/Transport/HTTPResponseParser.h"

#include <array>
#include <optional>

MVK_FUZZ_INIT_APPLICATION

namespace {

using mvk::HTTPResponseParser;
using Closure = HTTPResponseParser::Closure;

// Small enough that a coding bomb is refused in a moment.
constexpr qint64 kFuzzBodyLimit = 1024 * 1024;

struct Outcome
{
    HTTPResponseParser::State state;
    HTTPResponseParser::Failure failure;
    int status;
    mvk::HTTPHeaders headers;
    QByteArray body;

    bool operator==(const Outcome &) const = default;
};

Outcome outcomeOf(const HTTPResponseParser &parser)
{
    return {parser.state(), parser.failureKind(), parser.hasHead() ? parser.status() : -1,
            parser.hasHead() ? parser.headers() : mvk::HTTPHeaders{}, parser.body()};
}

bool isTokenChar(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
        || QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

void requireLawful(const HTTPResponseParser &parser)
{
    if (!parser.hasHead())
        return;
    mvk::fuzz::require(parser.status() >= 200 && parser.status() <= 599);
    for (const auto &[name, value] : parser.headers()) {
        mvk::fuzz::require(!name.isEmpty());
        for (char c : name)
            mvk::fuzz::require(isTokenChar(c));
        for (char c : value)
            mvk::fuzz::require(c != '\r' && c != '\n' && c != '\0');
        if (!value.isEmpty()) {
            for (char edge : {value.front(), value.back()})
                mvk::fuzz::require(edge != ' ' && edge != '\t');
        }
    }
    if (parser.status() == 204 || parser.status() == 304)
        mvk::fuzz::require(parser.body().isEmpty());
    mvk::fuzz::require(parser.bodySize() <= parser.bodyLimit());
    if (parser.hasFailed())
        mvk::fuzz::require(parser.body().isEmpty() && !parser.failure().isEmpty());
}

void readPieces(HTTPResponseParser &parser, QByteArrayView input, const std::array<qsizetype, 4> &sizes)
{
    for (qsizetype at = 0, turn = 0; at < input.size(); ++turn) {
        const qsizetype piece = std::min(sizes[size_t(turn % 4)], input.size() - at);
        parser.feed(input.sliced(at, piece));
        at += piece;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    const std::array<qsizetype, 4> sizes{1 + data[0] % 37, 1 + data[1] % 37, 1 + data[2] % 37, 1 + data[3] % 37};
    const QByteArrayView input = mvk::fuzz::bytes(data + 4, size - 4);

    // No close, a plain TCP close or a close_notify, a TLS close without one, a reset.
    const std::optional<Closure> closures[] = {std::nullopt, Closure::confirmed, Closure::unconfirmed, Closure::reset};
    for (const std::optional<Closure> &closure : closures) {
        HTTPResponseParser whole(kFuzzBodyLimit);
        whole.feed(input);
        HTTPResponseParser pieces(kFuzzBodyLimit);
        readPieces(pieces, input, sizes);
        if (closure) {
            whole.closed(*closure);
            pieces.closed(*closure);
            mvk::fuzz::require(whole.state() == HTTPResponseParser::State::done
                               || whole.state() == HTTPResponseParser::State::failed);
        }
        requireLawful(whole);
        const Outcome read = outcomeOf(whole);
        mvk::fuzz::require(outcomeOf(pieces) == read);

        if (whole.isDone()) {
            // Whatever follows a complete answer, and however the connection then ends.
            whole.feed(input);
            whole.feed("HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nx");
            whole.closed(Closure::reset);
            mvk::fuzz::require(outcomeOf(whole) == read);
        }
    }
    return 0;
}
