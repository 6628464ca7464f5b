// Content-Disposition names and the stand-in's multipart reader. The first line is the
// Content-Type (or the header value), the rest the body. A safe name never leaves its folder.
#include "fuzz/FuzzSupport.h"

#include "MarviskKit/Transport/ContentDisposition.h"
#include "standin/MultipartParser.h"

MVK_FUZZ_INIT_APPLICATION

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = mvk::fuzz::bytes(data, size).toByteArray();
    const qsizetype cut = input.indexOf('\n');
    const QByteArray head = cut < 0 ? input : input.first(cut);
    const QByteArray body = cut < 0 ? QByteArray() : input.sliced(cut + 1);

    const std::optional<QString> announced = mvk::contentDispositionFilename(QString::fromUtf8(head));
    if (const std::optional<QString> safe = mvk::safeDownloadName(announced)) {
        mvk::fuzz::require(!safe->isEmpty() && !safe->contains(u'/') && !safe->contains(u'\\'));
        mvk::fuzz::require(*safe != QStringLiteral(".") && *safe != QStringLiteral(".."));
    }

    const QByteArray boundary = mvk::standin::MultipartParser::boundaryOf(head).value_or(head.left(70));
    QString error;
    const auto parts = mvk::standin::MultipartParser::parse(body, boundary, &error);
    mvk::fuzz::require(parts.has_value() || !error.isEmpty());
    if (parts)
        for (const mvk::standin::UploadPart &part : *parts)
            mvk::fuzz::require(part.data.size() <= body.size());
    return 0;
}
