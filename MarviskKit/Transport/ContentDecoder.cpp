#include "MarviskKit/Transport/ContentDecoder.h"

#include <brotli/decode.h>
#include <zlib.h>
#include <zstd.h>

namespace mvk {

namespace {

using Emit = std::function<bool(QByteArrayView)>;

// A coding's name fit for a failure text: a token of at most 32 characters.
QString printable(QByteArrayView name)
{
    QByteArray shown = name.first(qMin<qsizetype>(name.size(), 32)).toByteArray();
    for (char &c : shown)
        if (c <= 0x20 || c >= 0x7f || c == '"' || c == '\\')
            c = '?';
    return QString::fromLatin1(shown);
}

} // namespace

class ContentDecoder::Layer
{
public:
    explicit Layer(QByteArray name) : m_name(std::move(name)) {}
    virtual ~Layer() = default;
    Layer(const Layer &) = delete;
    Layer &operator=(const Layer &) = delete;

    // Decodes the next bytes, handing what comes out to `deliver`. False once failed (see
    // error()) or when `deliver` refused more.
    virtual bool decode(QByteArrayView bytes, const Emit &deliver) = 0;
    // The coded stream reached its end, or never began.
    virtual bool isComplete() const = 0;

    const QString &error() const { return m_error; }
    void endsEarly() { m_error = QStringLiteral("The answer's %1 coding ends early").arg(printable(m_name)); }

protected:
    bool malformed()
    {
        m_error = QStringLiteral("The answer's %1 coding is malformed").arg(printable(m_name));
        return false;
    }

private:
    QByteArray m_name;
    QString m_error;
};

namespace {

// gzip and deflate. gzip is read by zlib's automatic header detection (gzip or zlib). A
// "deflate" is a zlib stream, but some servers send raw deflate under that name: as browsers
// do, a start that is no zlib header is read as raw deflate. gzip members may follow one
// another.
class ZlibLayer final : public ContentDecoder::Layer
{
public:
    ZlibLayer(QByteArray name, bool gzip) : Layer(std::move(name)), m_gzip(gzip) {}
    ~ZlibLayer() override
    {
        if (m_ready)
            inflateEnd(&m_stream);
    }

    bool decode(QByteArrayView bytes, const Emit &deliver) override
    {
        if (!m_ready) {
            // A "deflate" waits for the two bytes that tell its form.
            m_start += bytes;
            if (!m_gzip && m_start.size() < 2)
                return true;
            const QByteArray start = std::exchange(m_start, {});
            if (inflateInit2(&m_stream, m_gzip ? 15 + 32 : hasZlibHeader(start) ? 15 : -15) != Z_OK)
                return malformed();
            m_ready = true;
            return inflateAll(start, deliver);
        }
        return inflateAll(bytes, deliver);
    }

    bool isComplete() const override { return m_ended || (!m_ready && m_start.isEmpty()); }

private:
    static bool hasZlibHeader(QByteArrayView start)
    {
        const auto cmf = uchar(start.at(0));
        return (cmf & 0x0f) == 8 && (cmf * 256 + uchar(start.at(1))) % 31 == 0;
    }

    bool inflateAll(QByteArrayView bytes, const Emit &deliver)
    {
        char out[ContentDecoder::kPieceBytes];
        m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
        m_stream.avail_in = uInt(bytes.size());
        // Until the input is used up and, when the room was the limit, what inflate still
        // holds back is out.
        bool full = false;
        while (m_stream.avail_in > 0 || (full && !m_ended)) {
            if (m_ended) {
                // Only gzip members may follow one another.
                if (!m_gzip || inflateReset(&m_stream) != Z_OK)
                    return malformed();
                m_ended = false;
            }
            m_stream.next_out = reinterpret_cast<Bytef *>(out);
            m_stream.avail_out = sizeof out;
            const int result = inflate(&m_stream, Z_NO_FLUSH);
            const qsizetype produced = qsizetype(sizeof out - m_stream.avail_out);
            if (produced > 0 && !deliver(QByteArrayView(out, produced)))
                return false;
            if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
                return malformed();
            m_ended = result == Z_STREAM_END;
            full = m_stream.avail_out == 0;
            if (!m_ended && !full && produced == 0 && m_stream.avail_in > 0)
                return malformed(); // no progress with input and room to spare
        }
        return true;
    }

    z_stream m_stream{};
    QByteArray m_start; // the first bytes of a "deflate", until its form is known
    bool m_gzip;
    bool m_ready = false;
    bool m_ended = false;
};

class BrotliLayer final : public ContentDecoder::Layer
{
public:
    explicit BrotliLayer(QByteArray name)
        : Layer(std::move(name)), m_state(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr))
    {
    }
    ~BrotliLayer() override
    {
        if (m_state)
            BrotliDecoderDestroyInstance(m_state);
    }

    bool decode(QByteArrayView bytes, const Emit &deliver) override
    {
        if (!m_state || (m_ended && !bytes.isEmpty()))
            return malformed();
        size_t availableIn = size_t(bytes.size());
        const uint8_t *nextIn = reinterpret_cast<const uint8_t *>(bytes.data());
        m_began = m_began || availableIn > 0;
        for (;;) {
            uint8_t out[ContentDecoder::kPieceBytes];
            size_t availableOut = sizeof out;
            uint8_t *nextOut = out;
            const BrotliDecoderResult result =
                BrotliDecoderDecompressStream(m_state, &availableIn, &nextIn, &availableOut, &nextOut, nullptr);
            const qsizetype produced = qsizetype(sizeof out - availableOut);
            if (produced > 0 && !deliver(QByteArrayView(reinterpret_cast<const char *>(out), produced)))
                return false;
            if (result == BROTLI_DECODER_RESULT_ERROR)
                return malformed();
            if (result == BROTLI_DECODER_RESULT_SUCCESS) {
                m_ended = true;
                return availableIn == 0 || malformed();
            }
            if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT)
                return true;
        }
    }

    bool isComplete() const override { return m_ended || !m_began; }

private:
    BrotliDecoderState *m_state;
    bool m_began = false;
    bool m_ended = false;
};

// zstd frames, one after another. Each must start with the frame magic of the format HTTP
// names "zstd" (or a skippable frame's): the library also reads older formats, whose
// decoders read an input otherwise depending on how it was split. The window is held to
// 8 MiB, the most an HTTP decoder is asked to support, so a frame cannot make the decoder
// reserve more.
class ZstdLayer final : public ContentDecoder::Layer
{
public:
    explicit ZstdLayer(QByteArray name) : Layer(std::move(name)), m_stream(ZSTD_createDStream())
    {
        if (m_stream)
            ZSTD_DCtx_setParameter(m_stream, ZSTD_d_windowLogMax, 23);
    }
    ~ZstdLayer() override { ZSTD_freeDStream(m_stream); }

    bool decode(QByteArrayView bytes, const Emit &deliver) override
    {
        if (!m_stream)
            return malformed();
        while (!bytes.isEmpty()) {
            if (m_atFrameStart) {
                const qsizetype take = qMin(4 - m_magic.size(), bytes.size());
                m_magic += bytes.first(take);
                bytes = bytes.sliced(take);
                if (m_magic.size() < 4)
                    return true;
                if (!isFrameMagic(m_magic))
                    return malformed();
                m_atFrameStart = false;
                const QByteArray magic = std::exchange(m_magic, {});
                if (decompress(magic, deliver) < 0)
                    return false;
                continue;
            }
            const qsizetype used = decompress(bytes, deliver);
            if (used < 0)
                return false;
            bytes = bytes.sliced(used);
        }
        return true;
    }

    bool isComplete() const override { return m_atFrameStart && m_magic.isEmpty(); }

private:
    static bool isFrameMagic(QByteArrayView magic)
    {
        return magic == QByteArrayView("\x28\xb5\x2f\xfd")
            || ((uchar(magic.at(0)) & 0xf0) == 0x50 && magic.sliced(1) == QByteArrayView("\x2a\x4d\x18"));
    }

    // Decodes from `bytes` up to the end of the current frame: how many were used, or -1.
    qsizetype decompress(QByteArrayView bytes, const Emit &deliver)
    {
        ZSTD_inBuffer in{bytes.data(), size_t(bytes.size()), 0};
        for (;;) {
            char out[ContentDecoder::kPieceBytes];
            ZSTD_outBuffer buffer{out, sizeof out, 0};
            const size_t result = ZSTD_decompressStream(m_stream, &buffer, &in);
            if (buffer.pos > 0 && !deliver(QByteArrayView(out, qsizetype(buffer.pos))))
                return -1;
            if (ZSTD_isError(result)) {
                malformed();
                return -1;
            }
            if (result == 0) {
                m_atFrameStart = true; // the frame is decoded and handed on
                return qsizetype(in.pos);
            }
            if (in.pos == in.size && buffer.pos < buffer.size)
                return qsizetype(in.pos);
        }
    }

    ZSTD_DStream *m_stream;
    QByteArray m_magic; // the start of a frame, until its four bytes are in
    bool m_atFrameStart = true;
};

} // namespace

ContentDecoder::ContentDecoder(const QList<QByteArray> &codings, Sink sink) : m_sink(std::move(sink))
{
    for (auto coding = codings.crbegin(); coding != codings.crend(); ++coding) {
        const QByteArray name = coding->toLower();
        if (name == "identity")
            continue;
        if (m_layers.size() == kMaxLayers) {
            // Each layer holds a decoder's window and a piece on the stack while it decodes.
            m_failure = QStringLiteral("The answer has more than %1 codings").arg(kMaxLayers);
            m_layers.clear();
            return;
        }
        if (name == "gzip" || name == "x-gzip")
            m_layers.push_back(std::make_unique<ZlibLayer>(name, true));
        else if (name == "deflate")
            m_layers.push_back(std::make_unique<ZlibLayer>(name, false));
        else if (name == "br")
            m_layers.push_back(std::make_unique<BrotliLayer>(name));
        else if (name == "zstd")
            m_layers.push_back(std::make_unique<ZstdLayer>(name));
        else {
            m_failure = QStringLiteral("The answer's %1 coding is not supported").arg(printable(*coding));
            m_layers.clear();
            return;
        }
    }
}

ContentDecoder::~ContentDecoder() = default;

bool ContentDecoder::pass(size_t index, QByteArrayView bytes)
{
    if (index == m_layers.size()) {
        if (m_sink(bytes))
            return true;
        m_stopped = true;
        return false;
    }
    Layer &layer = *m_layers[index];
    if (layer.decode(bytes, [this, index](QByteArrayView out) { return pass(index + 1, out); }))
        return true;
    if (m_failure.isEmpty() && !m_stopped)
        m_failure = layer.error();
    return false;
}

bool ContentDecoder::feed(QByteArrayView bytes)
{
    if (hasFailed() || m_stopped)
        return false;
    while (!bytes.isEmpty()) {
        if (m_staged.isEmpty() && bytes.size() >= kSliceBytes) {
            if (!pass(0, bytes.first(kSliceBytes)))
                return false;
            bytes = bytes.sliced(kSliceBytes);
            continue;
        }
        const qsizetype take = qMin(kSliceBytes - m_staged.size(), bytes.size());
        m_staged += bytes.first(take);
        bytes = bytes.sliced(take);
        if (m_staged.size() == kSliceBytes) {
            const bool passed = pass(0, m_staged);
            m_staged.resize(0);
            if (!passed)
                return false;
        }
    }
    return true;
}

bool ContentDecoder::finish()
{
    if (hasFailed() || m_stopped)
        return false;
    if (!m_staged.isEmpty()) {
        const bool passed = pass(0, m_staged);
        m_staged.clear();
        if (!passed)
            return false;
    }
    for (const std::unique_ptr<Layer> &layer : m_layers) {
        if (!layer->isComplete()) {
            layer->endsEarly();
            m_failure = layer->error();
            return false;
        }
    }
    return true;
}

} // namespace mvk
