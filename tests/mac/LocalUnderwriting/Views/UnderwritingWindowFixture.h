#pragma once
// Shared set-up of the underwriting window tests: a model over a temporary workspace, the
// sample data room and case package from examples/, and helpers that act like the user.
#include "MarviskMac/LocalUnderwriting/PEQoEDemoModel.h"
#include "MarviskMac/LocalUnderwriting/Views/PEQoEDemoView.h"
#include "MarviskMac/Shell/SheetOverlay.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScrollArea>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace mvk::test {

class UnderwritingWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ASSERT_TRUE(m_temp.isValid());
        model = makeModel();
    }

    void TearDown() override
    {
        view.reset();
        model.reset();
    }

    std::unique_ptr<PEQoEDemoModel> makeModel()
    {
        auto made = std::make_unique<PEQoEDemoModel>(workspace(), QStringLiteral("analyst"));
        made->setClock([this] { return ReferenceTime{757382400.0 + 60.0 * ++m_ticks}; });
        return made;
    }

    QString workspace() const { return m_temp.filePath(QStringLiteral("workspace")); }

    // A copy of the sample data room under its own name (a case of its own).
    QString copyOfRoom(const QString &name, const QString &source = QStringLiteral("sample-data-room"))
    {
        const QString target = m_temp.filePath(name);
        QDir().mkpath(target);
        const QDir from(examplePath(source));
        for (const QString &file : from.entryList(QDir::Files))
            QFile::copy(from.filePath(file), QDir(target).filePath(file));
        return target;
    }

    QString package() { return copyOfRoom(QStringLiteral("Sample.mvkunderwriting"), QStringLiteral("Sample.mvkunderwriting")); }

    void open(const QString &path) { run(model->openUnderwritingURL(QUrl::fromLocalFile(path))); }

    PEQoEDemoView &makeView()
    {
        view = std::make_unique<PEQoEDemoView>(model.get());
        view->setClock([this] { return QDateTime::fromSecsSinceEpoch(1'700'000'000 + 3600 * ++m_memoTicks, Qt::UTC); });
        view->setMemoFileActions(actions);
        view->resize(980, 740);
        return *view;
    }

    template <typename T = QWidget> T *find(const QString &name) const
    {
        T *found = view->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    bool visible(QWidget *widget) const { return widget && widget->isVisibleTo(view.get()); }

    // Types into a line edit the way the user does (the edit signals fire).
    static void type(QLineEdit *field, const QString &text)
    {
        field->selectAll();
        if (text.isEmpty())
            field->del();
        else
            field->insert(text);
    }

    static QAbstractButton *buttonNamed(QWidget *root, const QString &text)
    {
        for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
            if (button->text() == text)
                return button;
        }
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }

    // Saves a screenshot for a person to look at; prints where it went.
    void screenshot(QWidget *widget, const QString &name) const
    {
        const QString dir = QStringLiteral(MARVISK_BINARY_DIR) + QStringLiteral("/test-artifacts");
        QDir().mkpath(dir);
        const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
        widget->show();
        for (int round = 0; round < 3; ++round) // layouts settle over a few posted requests
            QApplication::processEvents();
        // The whole scrolled page, not only what fits in the window; with a sheet up, the
        // window as it is (the sheet lies over the page, outside it).
        QWidget *page = widget;
        auto *sheet = widget->findChild<SheetOverlay *>();
        if (auto *scroll = widget->findChild<QScrollArea *>(QStringLiteral("underwriting-scroll"));
            scroll && !(sheet && sheet->isPresented()))
            page = scroll->widget();
        EXPECT_TRUE(page->grab().save(path));
        std::printf("screenshot: %s\n", qPrintable(path));
    }

    // Visible within `ancestor` (a tab page that is not the current one counts on its own).
    static bool shownIn(QWidget *widget, QWidget *ancestor) { return widget && widget->isVisibleTo(ancestor); }

    std::unique_ptr<PEQoEDemoModel> model;
    std::unique_ptr<PEQoEDemoView> view;
    // No test reaches the desktop: nothing opens, no copy location is chosen.
    MemoFileActions actions{[](const QUrl &) { return false; }, [](QWidget *, const QString &) { return QString(); }};

private:
    QTemporaryDir m_temp;
    int m_ticks = 0;
    int m_memoTicks = 0;
};

} // namespace mvk::test
