#pragma once

// Chart settings shared by the analysis pages.

class TFramePlot;

// Shows the legend of `plot`'s chart in a row of its own along the bottom, taking the chart's
// width, listing the series.
void PlaceLegendAtBottom(TFramePlot& plot);
