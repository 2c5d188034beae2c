#pragma once
// What a tap on the chart or on a sky view finds, named once for every view that answers a
// tap: a listed record, an object the drawing drew, a bright star of the star table, a
// faint star of the star level, else the tapped place itself (empty sky).
enum class TapKind { Place, ListedRecord, DrawnObject, BrightStar, FaintStar };
