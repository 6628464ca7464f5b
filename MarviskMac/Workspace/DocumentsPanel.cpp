/*
 * Turns the state of a deal's DocumentsModel into rows of widgets. Six model signals lead to
 * rebuild, and buildContent lays the parts out from top to bottom: count, error, upload queue,
 * spinner or file rows, drop zone. startLoad waits for the model's load in a task, and hideEvent
 * and the destructor cancel that wait. Clicks go the other way: "Clear" calls the model, and the
 * drop zone calls the function given to the constructor. The free functions choose the words for
 * counts and states.
 */
#include "MarviskMac/Workspace/DocumentsPanel.h"

#include "MarviskMac/Documents/DocumentsModel.h"
#include "MarviskMac/Widgets/ByteCountText.h"
#include "MarviskMac/Widgets/ElidedLabel.h"
#include "MarviskMac/Widgets/Hairline.h"
#include "MarviskMac/Widgets/MacTheme.h"
#include "MarviskMac/Widgets/PlainButton.h"
#include "MarviskMac/Widgets/ThemedLabel.h"
#include "MarviskMac/Widgets/ProgressSpinner.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace mvk {

namespace {

QFont themeFont(ThemeFont role)
{
    return MacTheme::font(role);
}

// A file name on one line, shortened in the middle to the width it gets; the tooltip has it whole.
ElidedLabel *middleElidedName(const QString &name, const QFont &font)
{
    auto *label = new ElidedLabel(name, Qt::ElideMiddle);
    label->setFont(font);
    // An explicit minimum lets the row shrink the name to 40 points, however long it is.
    label->setMinimumWidth(40);
    label->setToolTip(name.toHtmlEscaped());
    return label;
}

// The dashed drop zone: a click anywhere in it opens the chooser.
class DropZone : public QPushButton
{
public:
    // The button has no text of its own: paintEvent draws the wording in two fonts, and the
    // accessible name gives it to screen readers.
    explicit DropZone(QWidget *parent) : QPushButton(parent)
    {
        setObjectName(QStringLiteral("drop-zone"));
        setToolTip(QStringLiteral("Upload files to this deal (Ctrl+O)"));
        setAccessibleName(QStringLiteral("Drop files here or choose files"));
        setMinimumHeight(56);
        setCursor(Qt::PointingHandCursor);
        setFlat(true);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A 1-point pen is centred on its path, so half a point inwards keeps the whole line
        // inside: at width 200 the path runs from 0.5 to 199.5.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPen pen(MacTheme::instance().color(ThemeColor::border), 1);
        // Dash lengths count in pen widths: 4 on, 3 off.
        pen.setDashPattern({4, 3});
        p.setPen(pen);
        p.drawRoundedRect(box, 10, 10);
        QFont font = themeFont(ThemeFont::caption);
        const QString lead = QStringLiteral("Drop files here or ");
        const QString link = QStringLiteral("choose files");
        QFont linkFont = themeFont(ThemeFont::captionMedium);
        const int leadWidth = QFontMetrics(font).horizontalAdvance(lead);
        const int total = leadWidth + QFontMetrics(linkFont).horizontalAdvance(link);
        // Both parts are centred as one: with widths 110 and 70 in a zone of 300, the lead starts
        // at 60 and the link at 170.
        const int x = (width() - total) / 2;
        // Centres the span from ascent to descent, not the baseline: height 56, ascent 12 and
        // descent 4 give 32, so the text covers 20 to 36. The link shares this baseline.
        const int baseline = (height() + QFontMetrics(font).ascent() - QFontMetrics(font).descent()) / 2;
        p.setFont(font);
        p.setPen(MacTheme::instance().color(ThemeColor::textMuted));
        p.drawText(x, baseline, lead);
        p.setFont(linkFont);
        p.setPen(MacTheme::instance().color(ThemeColor::accentStrong));
        p.drawText(x + leadWidth, baseline, link);
    }
};

} // namespace

QString fileCountText(qint64 totalCount)
{
    // Only 1 is singular, so 0 reads "0 files".
    return totalCount == 1 ? QStringLiteral("1 file") : QString::number(totalCount) + QStringLiteral(" files");
}

QString fileStatusWord(FileStatus status)
{
    // With no default case the compiler can warn when a status is added; unknown leaves the switch
    // and reads "Uploaded".
    switch (status) {
    case FileStatus::uploading:
    case FileStatus::processing:
        return QStringLiteral("Processing\u2026");
    case FileStatus::ready:
        return QStringLiteral("Ready");
    case FileStatus::error:
        return QStringLiteral("Processing failed");
    case FileStatus::notProcessed:
        return QStringLiteral("Not processed");
    case FileStatus::unknown:
        break;
    }
    return QStringLiteral("Uploaded");
}

bool isFileStatusInProgress(FileStatus status)
{
    // The same two statuses that read "Processing…" above; FileRow draws them in the accent.
    return status == FileStatus::uploading || status == FileStatus::processing;
}

QString uploadStateWord(const UploadItem &item)
{
    switch (item.state.kind) {
    case UploadItem::State::Kind::queued:
        return QStringLiteral("Waiting");
    case UploadItem::State::Kind::uploading:
        return QStringLiteral("Uploading");
    case UploadItem::State::Kind::done:
        return QStringLiteral("Uploaded");
    // A failure gives only the word here; uploadRow adds the message below it.
    case UploadItem::State::Kind::failed:
        break;
    }
    return QStringLiteral("Failed");
}

FileRow::FileRow(const FileModel &file, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("file-row"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 10, 0, 10);
    row->setSpacing(11);
    QLabel *icon = symbolLabel(QStringLiteral("doc"), ThemeColor::textSecondary, 15, this);
    icon->setObjectName(QStringLiteral("file-symbol"));
    icon->setFixedWidth(18);
    row->addWidget(icon);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto *name = middleElidedName(file.name, themeFont(ThemeFont::bodyMedium));
    name->setObjectName(QStringLiteral("file-name"));
    setThemeTextColor(name, ThemeColor::text);
    texts->addWidget(name);
    // A file of unknown size gets no line; a known size of 0 does.
    if (file.fileSize) {
        auto *size = themedLabel(byteCountText(*file.fileSize), ThemeFont::footnote, ThemeColor::textMuted, this);
        size->setObjectName(QStringLiteral("file-size"));
        texts->addWidget(size);
    }
    // The stretch gives the texts all spare width, so the status word stays at the trailing edge
    // and the name is what shortens.
    row->addLayout(texts, 1);
    row->addSpacing(8);
    const FileStatus status = file.status();
    auto *word = themedLabel(fileStatusWord(status), ThemeFont::footnote,
                             isFileStatusInProgress(status) ? ThemeColor::accentStrong : ThemeColor::textMuted, this);
    word->setObjectName(QStringLiteral("file-status"));
    row->addWidget(word);
}

DocumentsPanel::DocumentsPanel(DocumentsModel *model, std::function<void()> onAddDocuments, QWidget *parent)
    : RebuiltPanel(QStringLiteral("documents-panel"), parent), m_model(model),
      m_onAddDocuments(std::move(onAddDocuments))
{
    if (m_model) {
        // The signals share one type, so a loop can connect them. Anything more that buildContent
        // reads from the model needs its signal in this list, or the panel shows old data.
        for (auto signal : {&DocumentsModel::filesChanged, &DocumentsModel::totalCountChanged,
                            &DocumentsModel::isLoadingChanged, &DocumentsModel::hasLoadedChanged,
                            &DocumentsModel::errorMessageChanged, &DocumentsModel::uploadsChanged})
            connect(m_model, signal, this, &DocumentsPanel::rebuild);
    }
    // Stands last, as buildContent reads m_model.
    rebuild();
}

DocumentsPanel::~DocumentsPanel()
{
    // The waiting task holds a weak pointer to the model and nothing of the panel, so it may end
    // later than this object.
    m_loadTask.cancel();
}

void DocumentsPanel::startLoad()
{
    // A wait still running is kept, so repeated calls do not stack up. The task gets its own copy
    // of the weak pointer.
    if (!m_loadTask.isRunning() && m_model)
        m_loadTask = TaskHandle::launch([model = m_model](CancellationToken) { return load(model); });
}

void DocumentsPanel::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Only the panel's wait ends: the load itself runs on in the model.
    m_loadTask.cancel();
    // Back to the empty handle of a new panel, so the next startLoad launches again even if the
    // cancelled task has not ended yet.
    m_loadTask = TaskHandle();
}

QCoro::Task<void> DocumentsPanel::load(QPointer<DocumentsModel> model)
{
    if (model)
        co_await model->loadDocuments();
}

QWidget *DocumentsPanel::uploadRow(const UploadItem &item, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("upload-row"));
    auto *stack = new QVBoxLayout(row);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(3);
    auto *line = new QHBoxLayout;
    auto *name = middleElidedName(item.filename, themeFont(ThemeFont::caption));
    name->setObjectName(QStringLiteral("upload-name"));
    setThemeTextColor(name, ThemeColor::text);
    line->addWidget(name, 1);
    auto *word = themedLabel(uploadStateWord(item), ThemeFont::caption, ThemeColor::textSecondary, row);
    word->setObjectName(QStringLiteral("upload-state"));
    line->addWidget(word);
    stack->addLayout(line);
    // An active item gets a bar, a failed one its message; the others stay a single line.
    if (item.isActive()) {
        auto *bar = new QProgressBar(row);
        bar->setObjectName(QStringLiteral("upload-progress"));
        bar->setRange(0, 1000);
        // Thousandths let the bar move in fine steps: 0.375 gives 375. The cast drops the rest, so
        // 0.9996 gives 999 and the bar is full only at 1.
        bar->setValue(int(item.fraction * 1000));
        bar->setTextVisible(false);
        bar->setMaximumHeight(4);
        QPalette palette = bar->palette();
        palette.setColor(QPalette::Highlight, MacTheme::instance().color(ThemeColor::accent));
        bar->setPalette(palette);
        stack->addWidget(bar);
    } else if (item.state.kind == UploadItem::State::Kind::failed) {
        auto *message = themedLabel(item.state.message, ThemeFont::caption, ThemeColor::text, row);
        message->setObjectName(QStringLiteral("upload-failure"));
        message->setWordWrap(true);
        stack->addWidget(message);
    }
    return row;
}

void DocumentsPanel::buildContent(QWidget *content, QVBoxLayout *layout)
{
    // With the model gone the panel stays blank, without even the drop zone.
    if (!m_model)
        return;
    const DocumentsModel &model = *m_model;

    // Held back until the first load is done, so no count is shown before there is a loaded one.
    if (model.hasLoaded()) {
        auto *count = themedLabel(fileCountText(model.totalCount()), ThemeFont::caption, ThemeColor::textMuted, content);
        count->setObjectName(QStringLiteral("documents-count"));
        layout->addWidget(count);
        layout->addSpacing(8);
    }
    // An error does not replace the rest: files the model still holds are listed below it.
    if (model.errorMessage()) {
        auto *error = themedLabel(*model.errorMessage(), ThemeFont::caption, ThemeColor::textSecondary, content);
        error->setObjectName(QStringLiteral("documents-error"));
        error->setWordWrap(true);
        layout->addWidget(error);
        layout->addSpacing(8);
    }
    if (!model.uploads().isEmpty()) {
        auto *queue = new QWidget(content);
        queue->setObjectName(QStringLiteral("upload-queue"));
        auto *rows = new QVBoxLayout(queue);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(8);
        for (const UploadItem &item : model.uploads())
            rows->addWidget(uploadRow(item, queue));
        // Offered only once no upload is active, so the button does not appear beside a moving
        // bar.
        if (!model.hasActiveUploads()) {
            // Text only, so it stands at the leading edge with no bezel padding.
            auto *clear = new PlainButton(QStringLiteral("Clear"), queue);
            clear->setObjectName(QStringLiteral("documents-clear"));
            clear->setFont(themeFont(ThemeFont::caption));
            setThemeTextColor(clear, ThemeColor::accentStrong);
            clear->setCursor(Qt::PointingHandCursor);
            connect(clear, &QPushButton::clicked, this, [this] {
                // The click can come after the model is gone; m_model is then null.
                if (m_model)
                    m_model->clearFinished();
            });
            rows->addWidget(clear, 0, Qt::AlignLeft);
        }
        layout->addWidget(queue);
        layout->addSpacing(8);
    }
    // Only the first load shows the spinner; during a reload the rows the model holds stay in
    // place.
    if (model.isLoading() && !model.hasLoaded()) {
        layout->addSpacing(12);
        auto *spinner = new ProgressSpinner(16, content);
        spinner->setObjectName(QStringLiteral("documents-loading"));
        layout->addWidget(spinner, 0, Qt::AlignHCenter);
        layout->addSpacing(12);
    } else {
        for (const FileModel &file : model.files()) {
            layout->addWidget(new FileRow(file, content));
            layout->addWidget(new Hairline(false, content));
        }
    }
    layout->addSpacing(16);
    // Added after either branch, so files can be chosen while the list is still loading.
    auto *zone = new DropZone(content);
    connect(zone, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a panel made without a handler ignores the
        // click.
        if (m_onAddDocuments)
            m_onAddDocuments();
    });
    layout->addWidget(zone);
}

} // namespace mvk
