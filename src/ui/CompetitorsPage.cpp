#include "ui/CompetitorsPage.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/PixelFont.h"
#include "ui/CompetitorListView.h"
#include "ui/KeyboardParts.h"
#include "ui/PageParts.h"
#include "ui/QtTextGrid.h"

namespace {
constexpr int OptionsHeight = 25;
constexpr int ViewDataButtonLeft = 672;
// The window width the strip's places are given for.
constexpr int FirstWindowWidth = 781;

// True for a key that would change the choice in a combo box: a navigation key, or one that yields
// a printable character, Space included. Combinations with Alt, Ctrl or Meta are let through,
// which keeps Alt+Down working; F4 has no text and Return no printable one, so they pass too.
// Shift is not looked at, so a capital letter counts as typed.
bool IsTypedKey(const QKeyEvent& key)
{
    if (key.modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))
        return false;
    switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        break;
    }
    const QString text = key.text();
    return !text.isEmpty() && text.at(0).isPrint();
}
} // namespace

CompetitorsPage::CompetitorsPage(RaceState& state, const std::array<QLabel*, 8>& raceInformationLabels,
                                 QLabel& summaryPanel, QLabel& clockPanel, QWidget* parent)
    : QWidget(parent)
{
    const QString arial = QStringLiteral("Arial");
    setObjectName(QStringLiteral("competitorsPage"));
    setAccessibleName(tr("Competitors"));
    options_ = new QFrame(this);
    options_->setObjectName(QStringLiteral("listOptions"));
    options_->setAccessibleName(tr("Options"));
    options_->setFixedHeight(OptionsHeight);

    sortLabel_ = NewPlainLabel(options_, QStringLiteral("sortLabel"), tr("&Sorted by"));
    sortLabel_->setFont(PixelFont(arial, 11));
    sortLabel_->adjustSize();
    sortLabel_->move(8, (OptionsHeight - sortLabel_->height()) / 2);

    sortBox_ = new QComboBox(options_);
    sortBox_->setObjectName(QStringLiteral("sortBox"));
    sortBox_->setAccessibleName(tr("Sorted by"));
    sortBox_->setEditable(false);
    sortBox_->setGeometry(61, 2, 100, 21);
    sortLabel_->setBuddy(sortBox_);

    hint_ = NewPlainLabel(options_, QStringLiteral("listHint"),
                          tr("Double click on any competitor to view full competitor information"));
    hint_->setFont(PixelFont(arial, 11));
    hint_->adjustSize();
    hint_->move(176, (OptionsHeight - hint_->height()) / 2);

    viewDataButton_ = new QPushButton(options_);
    viewDataButton_->setObjectName(QStringLiteral("viewDataButton"));
    viewDataButton_->setText(tr("View Data"));
    viewDataButton_->setAccessibleName(viewDataButton_->text());
    viewDataButton_->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    viewDataButton_->setFlat(true);
    MarkKeyboardFocus(*viewDataButton_);
    viewDataButton_->setGeometry(ViewDataButtonLeft, 1, 97, 22);

    list_ = NewTextGrid(this, QStringLiteral("competitorList"));
    list_->setAccessibleName(tr("Competitors list"));
    list_->setFont(PixelFont(arial, 13));
    list_->verticalHeader()->setDefaultSectionSize(20);
    list_->setColumnCount(1);
    list_->setColumnWidth(0, 5);
    // The heading row stays in view above the competitors as they scroll.
    QtTextGrid(*list_, HeadingRow::ColumnHeader).SetRowCount(2);
    ShowHeadingRowAsColumnHeader(*list_, 20);
    list_->setToolTip(tr("Double Click to view full competitor information"));
    // A text too wide for its column is clipped, never shortened to "…".
    list_->setTextElideMode(Qt::ElideNone);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(options_);
    layout->addWidget(list_);

    connect(viewDataButton_, &QPushButton::clicked, this, &CompetitorsPage::viewDataClicked);
    connect(list_, &QTableWidget::cellDoubleClicked, this, &CompetitorsPage::competitorActivated);
    options_->installEventFilter(this);
    sortBox_->installEventFilter(this);
    sortBox_->view()->installEventFilter(this);
    list_->installEventFilter(this);

    // A new list view starts with no layout chosen, so the first refresh fills the sort choices.
    listView_ = std::make_unique<CompetitorListView>(*list_, *sortBox_, raceInformationLabels, summaryPanel,
                                                     clockPanel, state);
}

// Defined here, where CompetitorListView is a complete type, as the unique_ptr needs for deleting
// it. The member goes before the base class deletes the child widgets, so the references it holds
// to the table and sort box stay valid until then.
CompetitorsPage::~CompetitorsPage() = default;

void CompetitorsPage::refresh()
{
    listView_->updateTitleLine();
    listView_->sortCompetitors();
    listView_->refreshList();
    listView_->showRaceInformation();
}

void CompetitorsPage::sizeColumns()
{
    listView_->sizeColumns();
}

void CompetitorsPage::orderTabs()
{
    setTabOrder(sortBox_, viewDataButton_);
    setTabOrder(viewDataButton_, list_);
}

bool CompetitorsPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == options_ && event->type() == QEvent::Resize) {
        // The button keeps its place at the window's first size and follows
        // the strip's right end when the window grows or shrinks.
        const int left = ViewDataButtonLeft + window()->width() - FirstWindowWidth;
        viewDataButton_->move(std::max(hint_->geometry().right() + 8, left), 1);
    } else if ((watched == sortBox_ || watched == sortBox_->view()) && event->type() == QEvent::KeyPress) {
        // Only a pick from the list changes the sort choice, so typed keys are
        // dropped. Alt+Down and F4 still open the list, and the open list
        // still moves with the arrows, so the keyboard alone can choose.
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool inOpenList = watched == sortBox_->view();
        if (IsTypedKey(*key) && !(inOpenList && key->text().isEmpty()))
            return true;
    } else if (watched == list_ && event->type() == QEvent::KeyPress) {
        // The keyboard's double click: Return or Space on the current row.
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool opens = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
        if (opens && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && list_->currentRow() >= 0) {
            emit competitorActivated();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
