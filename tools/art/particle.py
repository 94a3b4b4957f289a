"""The shooting star of world selection: a particle file in the common XML plist layout."""
import base64
import gzip
import plistlib


def write_particle(path, texture_png_path, texture_name):
    with open(texture_png_path, "rb") as f:
        png = f.read()
    # a bright white-gold head; particles are left behind as the emitter flies and fade to blue
    doc = {
        "configName": "shooting_star",
        "emitterType": 0,
        "duration": -1.0,
        "maxParticles": 60,
        "particleLifespan": 0.45,
        "particleLifespanVariance": 0.15,
        "angle": 45.0,
        "angleVariance": 12.0,
        "speed": 40.0,
        "speedVariance": 15.0,
        "gravityx": 0.0,
        "gravityy": 0.0,
        "radialAcceleration": 0.0,
        "radialAccelVariance": 0.0,
        "tangentialAcceleration": 0.0,
        "tangentialAccelVariance": 0.0,
        "sourcePositionx": 0.0,
        "sourcePositiony": 0.0,
        "sourcePositionVariancex": 6.0,
        "sourcePositionVariancey": 6.0,
        "startParticleSize": 96.0,
        "startParticleSizeVariance": 16.0,
        "finishParticleSize": 12.0,
        "finishParticleSizeVariance": 4.0,
        "rotationStart": 0.0,
        "rotationStartVariance": 0.0,
        "rotationEnd": 0.0,
        "rotationEndVariance": 0.0,
        "startColorRed": 1.0,
        "startColorGreen": 0.96,
        "startColorBlue": 0.8,
        "startColorAlpha": 1.0,
        "startColorVarianceRed": 0.0,
        "startColorVarianceGreen": 0.04,
        "startColorVarianceBlue": 0.1,
        "startColorVarianceAlpha": 0.0,
        "finishColorRed": 0.45,
        "finishColorGreen": 0.7,
        "finishColorBlue": 1.0,
        "finishColorAlpha": 0.0,
        "finishColorVarianceRed": 0.0,
        "finishColorVarianceGreen": 0.0,
        "finishColorVarianceBlue": 0.0,
        "finishColorVarianceAlpha": 0.0,
        "maxRadius": 0.0,
        "maxRadiusVariance": 0.0,
        "minRadius": 0.0,
        "rotatePerSecond": 0.0,
        "rotatePerSecondVariance": 0.0,
        "blendFuncSource": 770,
        "blendFuncDestination": 1,
        "textureFileName": texture_name,
        "textureImageData": base64.b64encode(gzip.compress(png, mtime=0)).decode("ascii"),
    }
    with open(path, "wb") as f:
        plistlib.dump(doc, f, fmt=plistlib.FMT_XML, sort_keys=True)
