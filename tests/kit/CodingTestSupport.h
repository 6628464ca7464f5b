#pragma once
// Shared by the coding and record tests: UTC times from ISO text, and the error a decode
// must throw.
#include "MarviskKit/Coding/JSONCoding.h"

#include <QByteArrayView>
#include <QDateTime>
#include <gtest/gtest.h>

namespace mvk::test {

inline QDateTime utc(const char *iso, int ms = 0)
{
    QDateTime d = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
    d.setTimeSpec(Qt::UTC);
    return d.addMSecs(ms);
}

// The DecodingError decoding `json` as T throws; decoding without one fails the test.
template <typename T> DecodingError decodeFailure(QByteArrayView json, const Options &o = Options::api())
{
    try {
        decode<T>(json, o);
    } catch (const DecodingError &e) {
        return e;
    }
    ADD_FAILURE() << "decoded without error: " << json.data();
    return DecodingError(DecodingError::Kind::dataCorrupted, {});
}

} // namespace mvk::test
