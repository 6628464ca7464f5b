#include "MarviskMac/Markdown/MarkdownTextView.h"
#include "support/LayoutActivity.h"

#include <QFontMetricsF>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace mvk {
namespace {

MarkdownTextView *textView(const QString &text, QWidget *parent = nullptr)
{
    auto *view = new MarkdownTextView(parent);
    QTextCursor(view->document()).insertText(text);
    return view;
}

QString sentences(int count)
{
    return QStringLiteral("Revenue FY2023: $212.4M (FY2022: $186.9M), with the consulting add-back unsupported. ")
        .repeated(count);
}

// One line at `wide`, two at `narrow`.
QString lineBetween(const QFont &font, int narrow, int wide)
{
    const QFontMetricsF metrics(font);
    const QString words = QStringLiteral("Revenue FY2023: $212.4M (FY2022: $186.9M) ");
    QString line;
    while (metrics.horizontalAdvance(line) < (narrow + wide) / 2.0)
        line += words[line.size() % words.size()];
    return line;
}

int documentHeight(const MarkdownTextView &view)
{
    return int(std::ceil(view.document()->size().height()));
}

// A widget whose preferred width is wider than the column it stands in, as a row of chips
// laid out in one line would be.
class WideItem : public QWidget
{
public:
    QSize sizeHint() const override { return {473, 20}; }
    QSize minimumSizeHint() const override { return {0, 20}; }
};

TEST(MarkdownTextView, AskingAHeightLeavesTheShownDocumentAsItIs)
{
    std::unique_ptr<MarkdownTextView> view(textView(sentences(12)));
    view->resize(400, 300);
    view->show();
    test::LayoutActivity activity(view.get(), view.get());
    activity.watch(view->document());
    ASSERT_TRUE(activity.settle());
    const int own = documentHeight(*view);
    EXPECT_EQ(view->heightForWidth(400), own);

    // Other widths are measured apart: the shown document keeps its width and size, and
    // no layout is asked to run again.
    const int narrow = view->heightForWidth(300);
    const int wide = view->heightForWidth(600);
    EXPECT_GT(narrow, own);
    EXPECT_LT(wide, own);
    EXPECT_EQ(view->heightForWidth(300), narrow);
    EXPECT_EQ(view->document()->textWidth(), 400);
    EXPECT_EQ(activity.documentSizeChanges, 0);
    EXPECT_EQ(activity.countOver(), 0);
    EXPECT_EQ(view->sizeHint(), QSize(400, own));

    // What was measured apart is what the view's own layout gives at that width.
    view->resize(300, narrow);
    EXPECT_EQ(documentHeight(*view), narrow);
    EXPECT_EQ(view->sizeHint(), QSize(300, narrow));
    ASSERT_TRUE(activity.settle());

    // Kept heights go with the content and the font.
    QTextCursor end(view->document());
    end.movePosition(QTextCursor::End);
    end.insertText(sentences(4));
    const int longer = view->heightForWidth(600);
    EXPECT_GT(longer, wide);
    EXPECT_EQ(view->heightForWidth(300), documentHeight(*view));
    QFont larger = view->font();
    larger.setPointSizeF(larger.pointSizeF() * 1.5);
    view->setFont(larger);
    EXPECT_GT(view->heightForWidth(600), longer);
    EXPECT_EQ(view->heightForWidth(300), documentHeight(*view));
}

// Layouts that ask the view's height at two widths: it must come to rest and stay quiet.
struct TwoWidths
{
    const char *name;
    // Builds the window around the view; returns the view.
    std::function<MarkdownTextView *(QWidget &window)> build;
};

TEST(MarkdownTextView, ShownWhereTwoWidthsAreAskedItComesToRest)
{
    const TwoWidths cases[] = {
        {"a box whose other item prefers a wider row", [](QWidget &window) {
             // The box's own size hint asks the view at the other item's width (473) while
             // the column gives it 319.
             auto *outer = new QVBoxLayout(&window);
             outer->setContentsMargins(0, 0, 0, 0);
             auto *box = new QWidget(&window);
             auto *inner = new QVBoxLayout(box);
             inner->setContentsMargins(0, 0, 0, 0);
             MarkdownTextView *view = textView(sentences(3), box);
             inner->addWidget(view);
             inner->addWidget(new WideItem);
             outer->addWidget(box);
             outer->addStretch(1);
             window.resize(319, 500);
             return view;
         }},
        {"a scroll area asked with and without its scroll bar", [](QWidget &window) {
             // A scroll area asks its content's height at its viewport's width without the
             // bar and with it: a line that fits the one and not the other.
             auto *outer = new QVBoxLayout(&window);
             outer->setContentsMargins(0, 0, 0, 0);
             auto *scroll = new QScrollArea(&window);
             scroll->setWidgetResizable(true);
             scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
             auto *content = new QWidget;
             auto *stack = new QVBoxLayout(content);
             stack->setContentsMargins(20, 4, 20, 20);
             auto *view = new MarkdownTextView(content);
             const int wide = 348 - 40;
             const int narrow = wide - scroll->verticalScrollBar()->sizeHint().width();
             QTextCursor(view->document()).insertText(lineBetween(view->font(), narrow, wide));
             stack->addWidget(view);
             stack->addStretch(1);
             scroll->setWidget(content);
             outer->addWidget(scroll);
             window.resize(348, 600);
             EXPECT_NE(view->heightForWidth(narrow), view->heightForWidth(wide));
             return view;
         }},
    };
    for (const TwoWidths &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        MarkdownTextView *view = c.build(window);
        test::LayoutActivity activity(&window, view);
        activity.watch(view->document());
        window.show();
        const bool settled = activity.settle();
        EXPECT_TRUE(settled);
        if (!settled)
            continue;
        EXPECT_EQ(activity.countOver(), 0);
        EXPECT_EQ(view->height(), documentHeight(*view));
        EXPECT_EQ(view->document()->textWidth(), view->width());
    }
}

// A long document in a column that scrolls, as the transcript holds an answer.
TEST(MarkdownTextView, AWidthChangeLaysALongDocumentOutOnce)
{
    QString markdown = QString(QChar::ObjectReplacementCharacter) + QStringLiteral(" Summary\n\n");
    for (int i = 0; i < 60; ++i)
        markdown += QStringLiteral("## Section %1\n\n").arg(i) + sentences(5)
                    + QStringLiteral("\n\n| Measure | FY2022 | FY2023 |\n|---|---:|---:|\n| Revenue | 186.9 | 212.4 |\n\n");
    QWidget window;
    auto *outer = new QVBoxLayout(&window);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(&window);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *content = new QWidget;
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(28, 18, 28, 12);
    auto *view = new MarkdownTextView(content);
    view->document()->setMarkdown(markdown);
    stack->addWidget(view);
    stack->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    window.resize(900, 700);
    test::LayoutActivity activity(&window, view);
    test::BlockLayouts layouts(view->document(), view->viewport());
    window.show();
    ASSERT_TRUE(activity.settle());
    ASSERT_GE(layouts.count, 1);

    // Back and forth, and once to a width not seen before.
    for (int width : {620, 900, 620, 900, 760}) {
        SCOPED_TRACE(width);
        layouts.count = 0;
        window.resize(width, 700);
        ASSERT_TRUE(activity.settle());
        EXPECT_EQ(layouts.count, 1);
        EXPECT_EQ(view->height(), documentHeight(*view));
        EXPECT_EQ(view->document()->textWidth(), view->width());
        EXPECT_EQ(activity.countOver(), 0);
    }
}

} // namespace
} // namespace mvk
