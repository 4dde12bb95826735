#pragma once

// TFormSolarlogImport, "Configuration de l'import Solarlog": an installation's name, the
// address of its Solarlog site and, when shown, the folder of its downloaded day files.

#include <QDialog>

class QLineEdit;
class QPushButton;
class QWidget;

class TFormSolarlogImport : public QDialog {
    Q_OBJECT

public:
    explicit TFormSolarlogImport(QWidget* parent = nullptr);

    QLineEdit* edUsername;
    QLineEdit* edURL;
    QLineEdit* edDirData;

    bool DirDataVisible() const { return FDirDataVisible; }
    // Shows or hides the folder part; the window grows or shrinks by its height.
    void SetDirDataVisible(bool aVisible);

private:
    void ShowSolarlogSite();

    QPushButton* m_bSolarlog;
    QWidget* m_pDir;
    bool FDirDataVisible = true;
};
