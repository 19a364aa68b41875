/*
 * Walks a story through a TStorySession by marker and drawing state. The Exit of one Draw can be
 * the entry of the next, and Keys and Shows tell which markers to go on with. LinkedStoryFault
 * uses a session of its own, so the caller's story is left alone.
 */
#include "session/ReaderStep.h"

#include "document/LinkedStory.h"
#include "document/NullCanvas.h"

#include <new>

TReaderStep::TDrawing TReaderStep::Draw(int marker, const TTextState& entry) {
    TQKNFile& doc = *FSession.CurrentFile();
    FSession.Enter(marker, entry);
    TDrawing d;
    // Enter left a drawing due, so this is a new drawing that starts from entry.
    try {
        FSession.DrawPage();
    } catch (const Exception& e) {
        d.Failed = true;
        d.Line = doc.DrawingLine();
        d.Message = e.Message();
        d.Kind = e.Kind();
    }
    d.Exit = doc.TextState();
    return d;
}

std::vector<TReaderStep::TLead> TReaderStep::Keys(int marker) const {
    const TQKNFile& doc = *FSession.CurrentFile();
    const std::vector<TChoiceOutcome> scan = doc.ScanKeys(marker);
    std::vector<TLead> leads;
    for (const TKeyResult& r : TQKNFile::ResolveKeys(scan)) {
        TLead& lead = leads.emplace_back();
        lead.Key = r.Key;
        lead.Marker = r.Marker;
        lead.Fails = r.Failed >= 0;
        // Decider indexes the scan, so the action comes from the choice that settled the key.
        if (doc.Traits().Scripts && r.Recorded())
            lead.Action = scan[static_cast<std::size_t>(r.Decider)].Action;
    }
    return leads;
}

int TReaderStep::Shows(const TLead& lead) const {
    if (lead.Fails || FSession.CarriesOut(lead.Action))
        return -1;
    return lead.Marker;
}

TLinkProblem LinkedStoryFault(const TQKNFile& doc, const std::string& name) {
    // Readers that never open it meet a missing file at most.
    if (!doc.Traits().CarriesOutScripts)
        return LinkedStoryLoadProblem(doc, name);
    TNullCanvas canvas;
    TStorySession reader(&canvas);
    try {
        reader.SetReaderVersion(static_cast<int>(doc.GetVersion()));
        reader.OpenLinked(name, doc.FileName());
        // OpenLinked leaves two drawings due and each DrawPage takes one off, so the loop ends
        // after two.
        while (reader.DrawingsDue() > 0)
            reader.DrawPage();
    } catch (const Exception& e) {
        // The last field tells a story that loaded but failed in drawing from one that never
        // opened.
        return {e.Message(), e.Kind(), reader.CurrentFile() != nullptr};
    } catch (const std::bad_alloc&) {
        return {"Out of memory", TErrorKind::Other, reader.CurrentFile() != nullptr};
    }
    return {};
}
