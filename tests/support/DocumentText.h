#pragma once
// A text of a QTextDocument for comparing two renders: its HTML and, which the HTML leaves
// out, every block's and frame's formats.
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>

#include <string>

namespace mvk::test {

// All formats but the index of the object a format belongs to, which is the document's own.
inline std::string documentText(const QTextDocument &document)
{
    QString text = document.toHtml();
    const auto properties = [&text](const QTextFormat &format) {
        const QMap<int, QVariant> map = format.properties();
        for (auto it = map.begin(); it != map.end(); ++it)
            if (it.key() != QTextFormat::ObjectIndex)
                text += QStringLiteral(" %1=%2").arg(it.key()).arg(it.value().toString());
        text += u'\n';
    };
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        text += QStringLiteral("block ") + block.text();
        properties(block.blockFormat());
        properties(block.charFormat());
    }
    QList<QTextFrame *> frames{document.rootFrame()};
    while (!frames.isEmpty()) {
        QTextFrame *frame = frames.takeFirst();
        text += QStringLiteral("frame");
        properties(frame->frameFormat());
        frames += frame->childFrames();
    }
    return text.toStdString();
}

} // namespace mvk::test
