#pragma once

// The chart panel of every page: a chart with numbered series (lines or bars), a column of
// controls for its properties, the management of series (clear, load from series files,
// refresh, delete, export), zoom and pan, a crosshair that reads coordinates, a label with the
// value under the mouse and a scroll bar that moves a fixed-width window along the X axis.
// Pages draw through GetSeries, AddPoint, SetSeriesName and AutoClearSeries.
//
// frame_plot.cpp builds the frame and draws; frame_plot_controls.cpp holds the control column,
// frame_plot_series.cpp the series and their check boxes, frame_plot_files.cpp the series files,
// frame_plot_zoom_mouse.cpp zoom, panning, the scroll bar and the mouse over the chart, and
// frame_plot_image.cpp printing, the clipboard and image files; frame_plot_editors.cpp the
// chart editor and the looks it keeps.

#include "ui/chart/chart_settings.h"

#include <qcustomplot.h>

#include <QFrame>
#include <QMap>
#include <QTimer>

#include <array>
#include <map>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QScrollBar;
class TPlotChart;
class TPlotMarks;
struct SaveDialogAnswer;

enum TPlotTypeSeries { ptsLineSeries, ptsBarSeries };

class TFramePlot : public QFrame {
    Q_OBJECT

public:
    explicit TFramePlot(QWidget* parent = nullptr);

    // Operations for pages.
    QCPAbstractPlottable* GetSeries(int aSerie);
    void AddPoint(int Serie, double x, double y, const QString& aLabel = QString());
    // Adds the points (x[i], y[i]) to series `aSerie` in one step, sorted by X once: the way to
    // add many points whose X are not in order (days drawn over one another).
    void AddPoints(int aSerie, const QVector<double>& x, const QVector<double>& y);
    void SetSeriesName(int ASerie, const QString& AName);
    void ClearSeries(bool aClearTitle);
    int AutoClearSeries(bool aCompare);
    void SwitchLinePoint(bool aPoint);
    // Arranges the current series, when it is a bar series, as `aMultiBar` says, unless the user
    // chose its arrangement in the chart editor.
    void SetMultiBarSeries(TMultiBar aMultiBar);
    void CalcScrollBarPos(bool aUpdate);
    void UpdateScrollBar();
    // Rescales the automatic axes to the data (unless zoomed) and redraws the chart now; it is
    // otherwise done once the current event is handled.
    void UpdateChart();

    // Series files.
    void LoadSeriesFiles(const QStringList& paths);
    void RefreshSeriesFile();
    bool ExportSeries(int aSerie, const QString& path);
    void DeleteSeries(int aSerie);
    // Writes the chart as it is shown to a PNG, SVG or PDF file, by the extension of `path`;
    // false with a French message when the file cannot be written.
    bool SaveImage(const QString& path);
    // Writes the chart for the answer of the image save dialog, after asking before an existing
    // file of the name written is replaced (confirmSavePath); false when the user declines or
    // the file cannot be written.
    bool SaveImageAs(const SaveDialogAnswer& answer);
    // Undoes zoom and panning: back to the view before the first zoom or pan.
    void RestoreZoom();
    // Forgets zoom and panning without drawing: the next redraw fits the axes to the data.
    void ResetZoom();

    // Properties.
    TPlotTypeSeries PlotTypeSeries() const { return FPlotTypeSeries; }
    void setPlotTypeSeries(TPlotTypeSeries type) { FPlotTypeSeries = type; }
    void setPlotTitle(const QStringList& lines);
    QString PlotTitle() const;
    QString XAxisName() const;
    void setXAxisName(const QString& name);
    QString YAxisName() const;
    void setYAxisName(const QString& name);
    QString X2AxisName() const;
    void setX2AxisName(const QString& name);
    QString Y2AxisName() const;
    void setY2AxisName(const QString& name);
    QString XCoord() const { return FXCoord; }
    void setXCoord(const QString& text);
    QString YCoord() const { return FYCoord; }
    void setYCoord(const QString& text);
    double XScrollBarStep() const;
    void setXScrollBarStep(double step);
    bool CheckBoxVisible() const { return FCheckBoxVisible; }
    void setCheckBoxVisible(bool visible);
    QCustomPlot* TheGraph() const;
    bool ShowLabel() const { return FShowLabel; }
    void setShowLabel(bool show);
    bool ShowSeriesValue() const { return FShowSeriesValue; }
    void setShowSeriesValue(bool show);
    bool ShowGrilleX() const { return FShowGrilleX; }
    void setShowGrilleX(bool show);
    bool ShowGrilleY() const { return FShowGrilleY; }
    void setShowGrilleY(bool show);
    bool ShowGrilleY2() const { return FShowGrilleY2; }
    void setShowGrilleY2(bool show);
    bool AutoClear() const { return FAutoClear; }
    void setAutoClear(bool autoClear);
    bool BottomAxisAutomatic() const { return FBottomAxisAutomatic; }
    void setBottomAxisAutomatic(bool automatic);

    int SeriesCount() const { return FSeriesCount; }
    QCPAbstractPlottable* CurrentSeries() const { return FCurrentSeries; }
    // The number of a series of this chart, -1 when it is none of them.
    int seriesNumber(const QCPAbstractPlottable* series) const;
    // The check box of series `aSerie`.
    QCheckBox* seriesCheckBox(int aSerie) const;
    // The menu of series `aSerie` that a right click on its check box opens: axis left or right,
    // line or bars, colour, hide. The caller owns it; null when there is no such series.
    QMenu* createSeriesMenu(int aSerie);
    // Moves series `aSerie` to the right axis or back to the left one.
    void setSeriesOnRightAxis(int aSerie, bool right);
    // Draws series `aSerie` as bars or as a line, keeping its points, name, colour and axis.
    void setSeriesAsBars(int aSerie, bool bars);
    void setSeriesColor(int aSerie, const QColor& color);
    QScrollBar* scrollBar() const { return FScrollBarXAxis; }
    QLabel* valueLabel() const { return FLabelSeriesValue; }

    // Looks chosen in the chart editor, kept in the settings file under "Graphe_" + `key`.
    // Without a key set by the page, the frame takes the class of its parent when first shown.
    void setChartSettingsKey(const QString& key);
    const TChartSettings& ChartSettings() const { return m_chartSettings; }
    // Whether axis `which` scales itself to the data.
    bool AxisAutomatic(TChartAxis which) const;
    // Apply a look to the chart at once and keep it.
    void ApplyGeneralStyle(const TGeneralStyle& style);
    void ApplyAxisStyle(TChartAxis which, const TAxisStyle& style);
    // Shows all axes, or none.
    void SetAxesVisible(bool visible);
    // Shows `text` as the chart's title (lines separated by "\n") while the page shows the title
    // it was typed over; an empty text gives the page its title back.
    void SetTypedTitle(const QString& text);
    // The same for the title of axis `which`.
    void SetTypedAxisTitle(TChartAxis which, const QString& text);
    // Gives the chart the page's own look again: forgets the typed titles and the looks kept for
    // this kind of chart.
    void RestoreDefaultLook();
    void ApplySeriesStyle(int aSerie, const TSeriesStyle& style);
    // Shows the values of axis `which` as date-times or as plain numbers from now on, whatever
    // ticks the page gives it, and keeps that choice.
    void SetAxisDates(TChartAxis which, bool dates);
    // Moves series `aSerie` to the top or bottom and to the left or right axis; raises OnAxisChange.
    void SetSeriesAxes(int aSerie, bool top, bool right);
    // Replaces series `aSerie` by one of the other kind (line or bars) with the same points,
    // name and colour, at the same number; returns the new series.
    QCPAbstractPlottable* SwitchSeriesKind(int aSerie);
    // The labels of the points of series `aSerie`, by X.
    QMap<double, QString> PointLabels(int aSerie) const;
    void SetPointLabels(int aSerie, const QMap<double, QString>& labels);
    // The chart's title element, null while the chart has no title.
    QCPTextElement* TitleElement() const { return m_title; }

Q_SIGNALS:
    // A series was moved to other axes, or replaced by one of the other kind (`series`, the new
    // one); raised at each change, from the chart editor and from the series menu alike.
    void OnAxisChange(QCPAbstractPlottable* series);
    void OnLineBarreChange(QCPAbstractPlottable* series);
    void OnAutoClearChange(TFramePlot* frame);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // A title the user typed over the page's own title `over`.
    struct TypedTitle {
        QString over;
        QString typed;
    };
    // The page's look of what the user's looks replaced, read before the first of them.
    struct PageLook {
        std::optional<TGeneralStyle> general;
        std::array<std::optional<TAxisStyle>, ChartAxisCount> axes;
        std::array<std::optional<bool>, ChartAxisCount> dateAxes;
        std::map<int, TSeriesStyle> series;
        double scrollStep = -1.0; // XScrollBarStep()
    };

    struct Series {
        QCPAbstractPlottable* plottable;
        QCPGraph* graph; // the plottable when it is a line series, else null
        QCPBars* bars;   // the plottable when it is a bar series, else null
        QCheckBox* checkBox;
        QMap<double, QString> labels; // point labels given by pages, by X
    };

    QWidget* createControls();
    QPushButton* addButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint);
    QCheckBox* addCheckBox(QWidget* parent, const QString& name, const QString& caption, const QString& hint,
                           bool checked);
    void createSeries(int number);
    void placeCheckBox(int number);
    void updateButtons();
    void requestUpdate();
    void applyLeftMargin();
    // A vertical axis shows its scale and title only while it carries a visible series.
    void showScalesOfUsedAxes();
    // Bar widths: a share of the smallest X gap of the bar series, split between side-by-side bars.
    // Returns the width of the slot the bars of one X share, 0 without bar series.
    double arrangeBars();
    void applyPointLabels();
    // Appends the points of `lines` from index `first` on, Y token i to series `base` + i; the
    // French message of the first token that is not a number, which ends the reading.
    QString readSeriesLines(const QStringList& lines, qsizetype first, int base);
    int chooseSeries();
    void askSeriesName(int number);
    void chooseSeriesColor(int number);
    void clearAll();
    void loadFiles();
    void deleteChosenSeries();
    void exportChosenSeries();
    void printPreview();
    void copyToClipboard();
    void saveChosenImage();
    void rememberHome();
    void afterZoom();
    void showCoordinates(const QPoint& position);
    void showValueUnderMouse(const QPoint& position);
    void mouseOverChart(QMouseEvent* event);
    void showError(const QString& message);
    // The chart editor opened on `page` (TChartEditor::Page).
    void openEditor(int page);
    void saveChartSettings();
    void applyAxis(TChartAxis which, const TAxisStyle& style);
    // Shows the user's title, else the page's, with the title look.
    void showTitle();
    // Shows the background picture of `style`; false when its file cannot be read.
    bool showBackgroundPicture(const TGeneralStyle& style);
    // Gives the axes the user's tick choices again, in case the page changed their tickers.
    void applyUserTicks();
    // Gives the axes the user's choice of date-times or plain numbers again.
    void applyDateAxes();
    // Lists the series in the legend in their numbers' order, or the other way round.
    void orderLegend();
    // What the user typed over the page's title `page`; none for an empty text or the page's own.
    static std::optional<TypedTitle> typedOver(const QString& page, const QString& text);
    // The typed title while the page shows the title it was typed over, else the page's title.
    static QString shownText(const std::optional<TypedTitle>& typed, const QString& page);
    // Sets the page's title of axis `which` and shows it, or the title the user typed over it.
    void setPageAxisName(TChartAxis which, const QString& name);
    void showAxisName(TChartAxis which);
    // Reads the page's look of the chart, of an axis or of a series before a look of the user
    // replaces it for the first time.
    void keepPageGeneralLook();
    void keepPageAxisLook(TChartAxis which);
    void keepPageSeriesLook(int number, const Series& series);
    // Removes the looks kept for this kind of chart from the settings file.
    void forgetChartSettings();
    // Give the axes and the series the page's looks kept before the user's.
    void restorePageAxes();
    void restorePageSeries();
    // Arranges bar series `number` as `mode` says (a line series stays as it is).
    void arrangeMultiBar(int number, TMultiBar mode);
    // The arrangement the user chose for bar series `number` in the chart editor, if any.
    std::optional<TMultiBar> storedMultiBar(int number) const;
    // Arranges bar series `number` as the user chose, when the user chose.
    void arrangeStoredMultiBar(int number);
    // Gives `series` a new plottable of `kind` on the axes, coloured `color`.
    void makePlottable(Series& series, TPlotTypeSeries kind, QCPAxis* keyAxis, QCPAxis* valueAxis,
                       const QColor& color);

    QString FApplicationPath;
    TPlotChart* m_chart;
    TPlotMarks* m_marks;
    QCPTextElement* m_title = nullptr;
    QStringList m_pageTitle; // the title lines given by the page
    std::array<QString, ChartAxisCount> m_pageAxisNames;
    std::optional<TypedTitle> m_typedTitle;
    std::array<std::optional<TypedTitle>, ChartAxisCount> m_typedAxisTitles;
    PageLook m_pageLook;
    QString m_settingsKey;
    TChartSettings m_chartSettings;
    QLabel* FLabelSeriesValue;
    QScrollBar* FScrollBarXAxis;
    TPlotTypeSeries FPlotTypeSeries = ptsLineSeries;
    int FSeriesCount = -1;
    int FLastLoadSeriesCount = -1;
    std::vector<Series> m_series;
    QString m_dataFile;               // the series file loaded last, read again by the refresh
    qsizetype m_dataFileNextLine = 0; // where the refresh goes on reading it
    QCPAbstractPlottable* FCurrentSeries = nullptr;
    int FOldX = -1;
    int FOldY = -1;
    QColor FCrossHairColor = Qt::yellow;
    Qt::PenStyle FCrossHairStyle = Qt::SolidLine;
    bool FCheckBoxVisible = true;
    QString FYCoord = QStringLiteral("Y=");
    QString FXCoord = QStringLiteral("X=");
    bool FChangingBars = false;
    double FXScrollBarStep = -1.0; // half the width of the X window, -1 without window
    bool FLastButtonState = false;
    bool FShowLabel = false;
    bool FShowSeriesValue = false;
    bool FShowGrilleX = false;
    bool FShowGrilleY = false;
    bool FShowGrilleY2 = false;
    bool FAutoClear = true;
    bool FBottomAxisAutomatic = true;
    bool m_zoomed = false;
    bool m_updatePending = false;
    QList<std::pair<QCPAxis*, QCPRange>> m_homeRanges; // the axes' ranges before zoom and panning
    QSharedPointer<QCPAxisTickerText> m_labelTicker;   // bottom axis ticks at the points' labels
    QSharedPointer<QCPAxisTicker> m_plainTicker;       // bottom axis ticker without labels
    QCPBarsGroup* m_barsGroup = nullptr;               // bar series side by side
    QTimer m_refreshTimer;

    QCheckBox* m_cbSeriesVisible;
    QCheckBox* m_cbGrilleX;
    QCheckBox* m_cbGrilleY;
    QCheckBox* m_cbGrilleY2;
    QCheckBox* m_cbLabel;
    QCheckBox* m_cbSouris;
    QCheckBox* m_cbAutoEfface;
    QCheckBox* m_cbAutoActualise;
    QCheckBox* m_cbZoom;
    QCheckBox* m_cbMagnetise;
    QPushButton* m_bActualise;
    QList<QPushButton*> m_seriesButtons; // enabled exactly when a series exists
    QLabel* m_lX;
    QLabel* m_lY;
    QLabel* m_lY2;
};
