#pragma once
// The sample quicklook the stand-in serves: hand-written wire JSON (snake_case keys), so the
// kit's decoder is tested against text its own encoder did not write.
#include <QByteArray>
#include <QString>

namespace mvk::standin {

// The quicklook every server knows from the start.
QString sampleQuicklookId();
QByteArray sampleQuicklookCreatedAt();
// The card object: every section of a card filled, most optional keys present.
QByteArray sampleQuicklookCard();

} // namespace mvk::standin
