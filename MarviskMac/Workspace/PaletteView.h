#pragma once
// The command palette as shown: a dimmed backdrop over the whole window and a card near
// the top with the search field and the matching entries under their section headings.
// It reads and changes the palette model and hands a chosen entry to the root model.
#include <QList>
#include <QPointer>
#include <QWidget>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace mvk {

class MacAppModel;
class QuietRowButton;
struct PaletteItem;

class PaletteView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSearchRowHeight = 50;
    static constexpr int kRowHeight = 34;

    // The card's geometry for a window of `size`: its top inset, the most the result list
    // may take, and its width.
    static double topInset(double windowHeight);
    static double maxResultsHeight(double windowHeight);
    static double cardWidth(double windowWidth);

    // Covers `parent` (and follows its size); the field takes the focus when shown.
    PaletteView(MacAppModel *app, QWidget *parent);

    QWidget *card() const { return m_card; }
    QLineEdit *searchField() const { return m_field; }
    QScrollArea *resultList() const { return m_scroll; }
    QLabel *emptyLabel() const { return m_empty; }
    // The rows on show, in model order; the highlighted one is selected.
    const QList<QuietRowButton *> &rows() const { return m_rows; }
    // The measured height of the list's content (8 points of bottom padding included).
    int resultsHeight() const { return m_resultsHeight; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuildRows();
    void updateHighlight();
    void layoutCard();
    void choose(const PaletteItem &item);
    // The palette's keys, wherever on it they were pressed; true when taken.
    bool handleKey(QKeyEvent *key);
    void keepFocusInside(QWidget *now);

    QPointer<MacAppModel> m_app;
    QWidget *m_card;
    QLineEdit *m_field;
    QScrollArea *m_scroll;
    QWidget *m_listContent;
    QVBoxLayout *m_listLayout;
    QLabel *m_empty;
    QList<QuietRowButton *> m_rows;
    int m_resultsHeight = 0;
    int m_highlighted = -1;
};

} // namespace mvk
