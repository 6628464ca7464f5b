#pragma once
// The chrome of the narrow panel column: an optional 46-point header (back button, title,
// close button), the panel in a vertical scroll area, the column background. Without a
// title the close button floats in the top-trailing corner. It keeps no state.
#include <QWidget>

#include <optional>

class QLabel;
class QScrollArea;

namespace mvk {

class QuietRowButton;

class PanelContainer : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 372;
    static constexpr int kHeaderHeight = 46;

    // `hasBack` shows the back button, only when there is a title.
    PanelContainer(std::optional<QString> title, bool hasBack, const QString &backTitle, QWidget *content,
                   QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    QWidget *header() const { return m_header; }
    QuietRowButton *backButton() const { return m_back; }
    QuietRowButton *closeButton() const { return m_close; }
    QScrollArea *scrollArea() const { return m_scroll; }
    // The space above the content inside the scroll area (4 under a header, 16 without).
    int contentTopInset() const;

Q_SIGNALS:
    void backRequested();
    void closeRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QuietRowButton *makeClose(QWidget *parent);

    QWidget *m_header = nullptr;
    QuietRowButton *m_back = nullptr;
    QuietRowButton *m_close = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
};

} // namespace mvk
