/*
 * Keeps one label in step with BrokerPublishing: both of its signals run showState, which reads
 * the whole status afresh and sets text, visibility and colours from it.
 */
#include "app/BrokerBanner.h"

#include "publishing/BrokerPublishing.h"
#include "ui/common/LinkSign.h"

BrokerBanner::BrokerBanner(BrokerPublishing& publishing, QWidget* parent) : QLabel(parent), publishing_(publishing)
{
    setObjectName(QStringLiteral("brokerBanner"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAutoFillBackground(true);
    setContentsMargins(8, 2, 8, 2);
    connect(&publishing_, &BrokerPublishing::statusChanged, this, &BrokerBanner::showState);
    connect(&publishing_, &BrokerPublishing::runningChanged, this, &BrokerBanner::showState);
    // No signal has come yet, so the first state is read here.
    showState();
}

void BrokerBanner::showState()
{
    const BrokerStatus status = publishing_.status();
    setText(publishing_.statusText());
    // Running is not enough: a running publisher whose state is Stopped stays hidden too.
    setVisible(publishing_.isRunning() && status.State != BrokerState::Stopped);
    // The timing program's sign colours: amber while it tries, red when it cannot.
    if (status.State == BrokerState::Unreachable)
        PaintLinkColours(*this, LinkState::Lost);
    else if (status.State == BrokerState::Connecting)
        PaintLinkColours(*this, LinkState::NoAnswer);
    else
        setPalette(QPalette());
}
