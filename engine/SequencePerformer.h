#pragma once
// What the page walk and the repaint ask of the timed-sequence performer,
// which lives above the engine: the walk hands it a sequence object it
// reached, the repaint asks it to repaint what of the sequence is due.

#include "platform/base/WinTypes.h"

class CDC;
class CQMTS;
class CSite;

class CSequencePerformer {
 public:
  virtual ~CSequencePerformer() = default;
  // The walk reached the sequence object at `index` of layer 0 of `site`:
  // the performer takes it and hides the sequence's objects.
  virtual void BeginSequence(CSite& site, CQMTS& sequence, int index) = 0;
  // Repaints the sequence's due, shown objects, starting nothing; the index
  // the repaint goes on after (the end marker's, or the layer's last).
  virtual int RepaintSequence(CSite& site, CQMTS& sequence, int index, CDC* dc) = 0;
};
