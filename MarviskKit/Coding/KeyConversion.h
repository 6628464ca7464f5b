#pragma once
// Key conversion between the API's snake_case member names and the records' field names.
//
// From snake_case (decoding): leading and trailing underscores stay; the rest is split at
// underscores (empty pieces dropped); the first piece stays as it is and every later piece
// gets an upper-case first letter and lower-case rest. A key without an inner underscore
// is left exactly as it is: created_at -> createdAt, _id_ -> _id_, dealId -> dealId,
// deal_ID -> dealId (so a field spelt dealID never matches deal_id).
//
// To snake_case (encoding): a word starts at an upper-case letter that follows a lower-case
// letter or digit, and at the last capital of a run that goes on in lower case; words are
// lower-cased and joined with "_": dealId -> deal_id, dealID -> deal_id,
// myURLValue -> my_url_value.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <string>

namespace mvk {

QString convertFromSnakeCase(QStringView key);
QString convertToSnakeCase(QStringView key);

// The same over UTF-8 bytes; ASCII keys take a fast path without QString.
void convertFromSnakeCase(QByteArrayView utf8Key, std::string &out);
QByteArray convertToSnakeCase(QByteArrayView utf8Key);

} // namespace mvk
