#pragma once
// Undoes the codings of an answer's body as its bytes arrive: gzip, deflate (zlib-wrapped,
// or raw as some servers send it), br and zstd, the codings Qt's network layer asks for and
// decodes on the GET road. The codings are given in the order the sender applied them
// (content codings, then transfer codings); they are undone in reverse. "identity" changes
// nothing. Decoded bytes go to one sink in pieces of at most kPieceBytes, so a small coded
// input never expands in memory beyond what the sink keeps. The coded bytes reach the
// decoders in slices of kSliceBytes at fixed offsets, however the network split them: the
// libraries may notice a fault sooner or later depending on how much input they are given,
// and an answer both malformed and over the limit then failed as one or the other by chance.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace mvk {

class ContentDecoder
{
public:
    static constexpr qsizetype kPieceBytes = 64 * 1024;
    static constexpr qsizetype kSliceBytes = 16 * 1024;
    // Codings other than identity one answer may have; more fail the decoder.
    static constexpr size_t kMaxLayers = 4;

    // Takes decoded bytes; false stops the decoding (the sink has refused more).
    using Sink = std::function<bool(QByteArrayView)>;

    // Codings in the order they were applied, compared in any case. An unknown coding leaves
    // the decoder failed, its failure naming the coding.
    ContentDecoder(const QList<QByteArray> &codings, Sink sink);
    ~ContentDecoder();
    ContentDecoder(const ContentDecoder &) = delete;
    ContentDecoder &operator=(const ContentDecoder &) = delete;

    // Whether any coding has to be undone (else bytes pass to the sink as they are).
    bool isIdentity() const { return m_layers.empty(); }
    bool hasFailed() const { return !m_failure.isEmpty(); }
    // Why the decoding failed (the coding's name and what was wrong), empty when it did not.
    const QString &failure() const { return m_failure; }

    // The next coded bytes. False once failed or stopped by the sink.
    bool feed(QByteArrayView bytes);
    // The coded body is over: decodes what is staged; false when a coding's stream ended
    // early.
    bool finish();

    class Layer;

private:
    bool pass(size_t index, QByteArrayView bytes);

    std::vector<std::unique_ptr<Layer>> m_layers; // outermost (last applied) first
    Sink m_sink;
    QByteArray m_staged; // coded bytes short of a slice
    QString m_failure;
    bool m_stopped = false;
};

} // namespace mvk
