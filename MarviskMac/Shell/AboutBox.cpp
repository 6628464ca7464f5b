#include "MarviskMac/Shell/AboutBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>

namespace mvk {

namespace {
// Close, minimise and maximise buttons with their spacing, and the title's own margins.
constexpr int kTitleBarControls = 3 * 32 + 2 * 24;
} // namespace

int aboutBoxMinimumWidth()
{
    QFont title = QApplication::font();
    title.setBold(true); // title bars commonly draw their text bold
    return QFontMetrics(title).horizontalAdvance(kAboutTitle) + kTitleBarControls;
}

std::unique_ptr<QMessageBox> makeAboutBox(QWidget *parent)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, kAboutTitle,
                                             QStringLiteral("Marvisk %1").arg(QCoreApplication::applicationVersion()),
                                             QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(QStringLiteral("The deal workspace for underwriting teams."));
    // A message box keeps its layout's minimum width: a strut across its grid sets it.
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout()))
        grid->addItem(new QSpacerItem(aboutBoxMinimumWidth(), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    return box;
}

} // namespace mvk
