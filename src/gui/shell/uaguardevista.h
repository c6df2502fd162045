#pragma once

#include <QWidget>
#include <memory>

class QLabel;
class QProgressBar;

namespace Ui
{
class TfrmAguardeVista;
}

namespace quorv8::gui
{

// Small borderless "please wait" window shown while an annex is imported.
class TfrmAguardeVista : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmAguardeVista(QWidget *parent = nullptr);
    ~TfrmAguardeVista() override;

    QLabel *lblCaption() const;
    QProgressBar *progress() const;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void centreOnScreen();

    std::unique_ptr<Ui::TfrmAguardeVista> ui;
};

} // namespace quorv8::gui
