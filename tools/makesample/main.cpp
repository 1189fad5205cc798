// makesample: draws every picture and synthesises every sound of the sample
// book into a folder laid out as the game reads it, and writes the three music
// loops as WAV into a scratch folder for the Ogg encoder (tools/makeogg).
// Fixed seeds only: two runs give byte-identical files.
//
// usage: makesample <sample-folder> <scratch-folder> <regular.ttf> <bold.ttf>
#include "Sample.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <sample-folder> <scratch-folder> <regular.ttf> <bold.ttf>\n", argv[0]);
        return 2;
    }
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) {
        std::fprintf(stderr, "makesample: FreeType does not start\n");
        return 1;
    }
    int result = 0;
    {
        Sample::Face regular(library, argv[3]);
        Sample::Face bold(library, argv[4]);
        if (!regular.Ok() || !bold.Ok()) {
            std::fprintf(stderr, "makesample: cannot open the fonts %s and %s\n", argv[3], argv[4]);
            result = 1;
        } else {
            Sample::Output sample(argv[1], regular, bold);
            Sample::WriteCommonPictures(sample);
            Sample::WriteMenuPictures(sample);
            Sample::WriteDialogPictures(sample);
            Sample::WriteHudPictures(sample);
            Sample::WriteBookPictures(sample);
            Sample::WriteScenePictures(sample);
            Sample::WriteGreenhousePictures(sample);
            Sample::WriteComparePictures(sample);
            Sample::WriteFlashlightPictures(sample);
            Sample::WriteLoupePictures(sample);
            Sample::WriteMatchPictures(sample);
            Sample::WriteLogicGamePictures(sample);
            Sample::WriteArcadePictures(sample);
            Sample::WriteHanoiPictures(sample);
            Sample::WriteMementoPictures(sample);
            Sample::WritePuzzlePictures(sample);
            Sample::WriteArcanoidPictures(sample);
            Sample::WritePongPictures(sample);
            Sample::WriteElectricsPictures(sample);
            Sample::WriteGearsPictures(sample);
            Sample::WriteButtonBoardPictures(sample);
            Sample::WriteParticlePictures(sample);
            Sample::WriteRoadPictures(sample);
            Sample::WriteWordGamePictures(sample);
            Sample::WriteSequenceGamePictures(sample);
            Sample::WriteSignPictures(sample);
            Sample::WriteSudokuPictures(sample);
            Sample::WriteSounds(sample);
            Sample::WriteGreenhouseSounds(sample);
            Sample::Output scratch(argv[2], regular, bold);
            Sample::WriteMusicSources(scratch);
            if (!sample.Ok() || !scratch.Ok())
                result = 1;
            else
                std::printf("makesample: %d files in %s\n", sample.Count(), argv[1]);
        }
    }
    FT_Done_FreeType(library);
    return result;
}
