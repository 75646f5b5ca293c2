#include "app/GlidepaneApplication.h"

#include <QTimer>

#include "about/TAboutBox.h"
#include "about/TSoftwareUpdateForm.h"
#include "about/UpdateCheck.h"
#include "app/Settings.h"
#include "app/TConnectForm.h"
#include "display/qt/TEditQBCompForm.h"
#include "session/TMainForm.h"
#include "session/TViewDataForm.h"

GlidepaneApplication::GlidepaneApplication(MessageBoxes& boxes, Browser& browser)
{
    connectForm_ = std::make_unique<TConnectForm>(boxes, client_);
    mainForm_ = std::make_unique<TMainForm>(boxes, client_);
    mainForm_->raceState.AuditKey = Settings::AuditKey();
    aboutBox_ = std::make_unique<TAboutBox>(browser);
    updateForm_ = std::make_unique<TSoftwareUpdateForm>(*aboutBox_);
    viewDataForm_ = std::make_unique<TViewDataForm>();
    competitorForm_ = std::make_unique<TEditQBCompForm>(boxes);
    updateCheck_ = std::make_unique<UpdateCheck>(*updateForm_, boxes, browser);

    connectForm_->SetStartupPartners(aboutBox_.get(), updateCheck_.get());
    TMainForm::Partners partners;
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
