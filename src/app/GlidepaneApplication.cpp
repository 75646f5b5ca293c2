#include "app/GlidepaneApplication.h"

#include <QTimer>

#include "about/AboutDialog.h"
#include "about/UpdateOfferDialog.h"
#include "about/UpdateCheck.h"
#include "platform/Settings.h"
#include "app/ConnectWindow.h"
#include "ui/CompetitorDialog.h"
#include "app/MainWindow.h"
#include "ui/RawDataWindow.h"

GlidepaneApplication::GlidepaneApplication(MessageBoxes& boxes, Browser& browser)
{
    connectForm_ = std::make_unique<ConnectWindow>(boxes, client_, settings_);
    mainForm_ = std::make_unique<MainWindow>(boxes, client_, settings_);
    mainForm_->raceState.AuditKey = settings_.auditKey();
    aboutBox_ = std::make_unique<AboutDialog>(browser, settings_);
    updateForm_ = std::make_unique<UpdateOfferDialog>(*aboutBox_);
    viewDataForm_ = std::make_unique<RawDataWindow>();
    competitorForm_ = std::make_unique<CompetitorDialog>(boxes);
    updateCheck_ = std::make_unique<UpdateCheck>(*updateForm_, boxes, browser, settings_);

    connectForm_->setStartupPartners(aboutBox_.get(), updateCheck_.get());
    MainWindow::Partners partners;
    partners.viewData = viewDataForm_.get();
    partners.aboutBox = aboutBox_.get();
    partners.competitorInfo = competitorForm_.get();
    partners.connectWindow = connectForm_.get();
    mainForm_->SetPartners(partners);
}

GlidepaneApplication::~GlidepaneApplication() = default;

void GlidepaneApplication::Start()
{
    QTimer::singleShot(0, connectForm_.get(), [this] { connectForm_->show(); });
}
