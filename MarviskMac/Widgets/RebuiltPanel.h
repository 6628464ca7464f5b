#pragma once
// A read-only panel drawn afresh from its model: `rebuild` replaces the whole content with
// what `buildContent` makes (the old content leaves the tree at once and is deleted later,
// since the press that led to the rebuild may come from inside it). Showing the panel runs
// `startLoad`; a locale change rebuilds it, so its dates follow the user's settings.
#include <QWidget>

class QVBoxLayout;

namespace mvk {

class RebuiltPanel : public QWidget
{
    Q_OBJECT
public:
    explicit RebuiltPanel(const QString &identifier, QWidget *parent = nullptr);

    // Replaces the content; subclasses call it once at the end of their constructor too.
    void rebuild();

protected:
    virtual void buildContent(QWidget *content, QVBoxLayout *layout) = 0;
    virtual void startLoad() = 0;

    // The small indeterminate indicator with 12 points above and below.
    static void addProgress(QWidget *content, QVBoxLayout *layout, const QString &identifier);

    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *m_content = nullptr;
};

} // namespace mvk
