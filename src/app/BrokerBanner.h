#pragma once
// The line in the banner area that says how publishing to the broker
// stands: "Broker: connected to HOST", "Broker: connecting...", or red
// with why it is not reachable and when it tries again. Hidden while
// nothing is published to a broker.

#include <QLabel>

class BrokerPublishing;

class BrokerBanner : public QLabel {
    Q_OBJECT
public:
    explicit BrokerBanner(BrokerPublishing& publishing, QWidget* parent = nullptr);

private:
    void showState();

    BrokerPublishing& publishing_;
};
