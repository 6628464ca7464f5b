// The stand-in server's request reader, fed the bytes in pieces as a socket would deliver
// them: it asks for more, yields requests or refuses with a status, and never reads past
// a refusal.
#include "fuzz/FuzzSupport.h"

#include "standin/HttpRequestReader.h"

MVK_FUZZ_INIT_APPLICATION

using Reader = mvk::standin::HttpRequestReader;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype chunk = 1 + data[0] % 61;
    const QByteArrayView input = mvk::fuzz::bytes(data + 1, size - 1);
    Reader reader;
    QByteArray buffer;
    for (qsizetype at = 0; at < input.size(); at += chunk) {
        buffer.append(input.sliced(at, std::min(chunk, input.size() - at)));
        for (;;) {
            const Reader::Status status = reader.read(buffer);
            (void)reader.takeContinueRequest();
            if (status == Reader::Status::Malformed) {
                mvk::fuzz::require(reader.errorStatus() >= 400 && reader.errorStatus() < 600);
                return 0;
            }
            if (status == Reader::Status::NeedMore)
                break;
            const mvk::standin::RecordedRequest request = reader.take();
            (void)request.decodedPath();
            (void)request.queryItem("a");
        }
    }
    return 0;
}
