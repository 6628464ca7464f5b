#pragma once
// The body of a valuation panel: whatever state its model is in (the progress indicator,
// a failure note, the withheld notice, the none-published notes), and for a loaded run
// the content the panel builds. Coming on screen starts the model's load; the panel is
// rebuilt on every state change. Generic over the run record, so the signals are the
// model base's.
#include "MarviskMac/Published/ValuationNote.h"
#include "MarviskMac/Published/ValuationNotice.h"
#include "MarviskMac/Valuation/ValuationModel.h"
#include "MarviskMac/Valuation/ValuationText.h"
#include "MarviskMac/Widgets/RebuiltPanel.h"

#include <QPointer>
#include <QVBoxLayout>

namespace mvk {

template <typename Result> class ValuationStateView : public RebuiltPanel
{
public:
    using Model = ValuationModel<Result>;

    Model *model() const { return m_model; }

protected:
    ValuationStateView(const QString &identifier, Model *model, QWidget *parent)
        : RebuiltPanel(identifier, parent), m_model(model)
    {
        if (m_model)
            QObject::connect(m_model, &ValuationModelBase::stateChanged, this, &RebuiltPanel::rebuild);
    }

    virtual void buildRun(QWidget *content, QVBoxLayout *layout, const Result &result) = 0;

    void buildContent(QWidget *content, QVBoxLayout *layout) override
    {
        using S = typename Model::State;
        const S state = m_model ? m_model->state() : S{};
        if (const Result *result = state.loaded()) {
            buildRun(content, layout, *result);
        } else if (const auto *failed = state.failedCase()) {
            layout->addWidget(new ValuationNote(failed->text, content));
        } else if (const auto *withheld = state.withheldCase()) {
            layout->addWidget(new ValuationNotice(withheld->text, QStringLiteral("valuation-withheld"), content));
        } else if (state.isNonePublished()) {
            layout->addWidget(new ValuationNote(nonePublishedMessage(m_model->kind()), content));
            layout->addWidget(new ValuationNote(QStringLiteral("It appears here once an analysis publishes it. Models "
                                                               "are run and edited in the web app."),
                                                content));
        } else {
            addProgress(content, layout, QStringLiteral("valuation-progress"));
        }
    }

    void startLoad() override { runLoad(m_model); }

private:
    // Not a child of the panel: a load already running goes on when the panel leaves.
    static QCoro::Task<void> runLoad(QPointer<Model> model)
    {
        if (model)
            co_await model->load();
    }

    QPointer<Model> m_model;
};

} // namespace mvk
