/*
 * Draws one page at a time and reads where its keys lead. All work goes through the shared
 * document, so each drawing changes its current page and text state.
 */
#include "document/ReaderStep.h"

TReaderStep::TDrawing TReaderStep::Draw(int marker, const TTextState& entry) {
    // For a marker out of range the jump is skipped, and the page already current is drawn.
    if (marker >= 0 && marker < FDoc.MarkerCount())
        FDoc.GotoMarker(FDoc.Markers()[static_cast<std::size_t>(marker)].Name);
    FDoc.SetTextState(entry);
    TDrawing d;
    try {
        FDoc.DrawPage();
    } catch (const Exception& e) {
        d.Failed = true;
        d.Line = FDoc.DrawingLine();
        d.Message = e.Message();
        d.Kind = e.Kind();
    }
    d.Exit = FDoc.TextState();
    return d;
}

std::vector<TReaderStep::TLead> TReaderStep::Keys(int marker) const {
    const std::vector<TChoiceOutcome> scan = FDoc.ScanKeys(marker);
    std::vector<TLead> leads;
    for (const TKeyResult& r : TQKNFile::ResolveKeys(scan)) {
        TLead& lead = leads.emplace_back();
        lead.Key = r.Key;
        lead.Marker = r.Marker;
        lead.Fails = r.Failed >= 0;
        // Decider is used as an index into the scan only when Recorded() holds.
        if (FDoc.Traits().Scripts && r.Recorded())
            lead.Action = scan[static_cast<std::size_t>(r.Decider)].Action;
    }
    return leads;
}

int TReaderStep::Shows(const TLead& lead) const {
    // Where the reader doesn't carry directives out, a recorded one is ignored and the key's
    // marker stands.
    if (lead.Fails || (FDoc.Traits().CarriesOutScripts && lead.Action != saNone))
        return -1;
    return lead.Marker;
}
