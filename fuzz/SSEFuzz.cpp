// Event-stream framing and the conversation stream's events: the same lines come out
// however the body is cut into chunks, and every data line decodes or fails cleanly.
#include "fuzz/FuzzSupport.h"

#include "MarviskKit/Coding/JSONCoding.h"
#include "MarviskKit/Transport/APIClient.h"
#include "MarviskKit/Transport/SSEParser.h"
#include "MarviskMac/Conversation/ConversationRecords.h"

#include <QList>

// Sends the same bytes through two fresh splitters, once in one piece and once in small chunks,
// and compares the lines. The lines of the whole run are then parsed as event fields, and data
// values are decoded as stream events, with DecodingError as the accepted failure.
MVK_FUZZ_INIT_APPLICATION

namespace {

QList<QByteArray> splitAll(QByteArrayView body, qsizetype chunk, bool *overflowed)
{
    QList<QByteArray> lines;
    mvk::SSELineSplitter splitter;
    const auto take = [&](QByteArrayView line) {
        lines.append(line.toByteArray());
        return true;
    };
    // A false from feed ends the loop early, yet finish still runs before the overflow flag is
    // read.
    for (qsizetype at = 0; at < body.size(); at += chunk)
        if (!splitter.feed(body.sliced(at, std::min(chunk, body.size() - at)), take))
            break;
    splitter.finish(take);
    *overflowed = splitter.overflowed();
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // Gives chunks of 1 to 7 bytes, so a CR LF pair can fall across two feeds.
    const qsizetype chunk = 1 + data[0] % 7;
    const QByteArrayView body = mvk::fuzz::bytes(data + 1, size - 1);
    bool wholeOverflowed = false;
    bool chunkedOverflowed = false;
    const QList<QByteArray> whole = splitAll(body, std::max<qsizetype>(body.size(), 1), &wholeOverflowed);
    const QList<QByteArray> chunked = splitAll(body, chunk, &chunkedOverflowed);
    // An overflow in either run drops this comparison, but the whole run's lines are still checked
    // below.
    if (!wholeOverflowed && !chunkedOverflowed)
        mvk::fuzz::require(whole == chunked);
    for (const QByteArray &line : whole) {
        mvk::fuzz::require(!line.contains('\n') && !line.contains('\r'));
        const std::optional<mvk::SSEField> field = mvk::parseEventLine(line);
        if (!field || field->kind != mvk::SSEField::Kind::data)
            continue;
        try {
            (void)mvk::decode<mvk::ConversationStreamEvent>(field->value, mvk::APIClient::makeDecoder());
        } catch (const mvk::DecodingError &) {
        }
    }
    return 0;
}
