// The score video maker's nibs: builders registered by name with kit::Nib.
// Safe to call more than once; the views call it before loading.
#pragma once

void registerVideoEditorNibs();
