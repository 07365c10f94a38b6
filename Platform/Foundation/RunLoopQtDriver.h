#pragma once
// Drives the main run loop from Qt's event loop with the real clock: work posted
// from any thread wakes it, and a single-shot Qt timer is armed for the next
// scheduled entry.

#include <QObject>
#include <QTimer>

class RunLoopQtDriver : public QObject {
    Q_OBJECT
public:
    explicit RunLoopQtDriver(QObject* parent = nullptr);
    ~RunLoopQtDriver() override;

private slots:
    void pump();

private:
    void arm();
    QTimer timer_;
    bool pumping_ = false;
};
