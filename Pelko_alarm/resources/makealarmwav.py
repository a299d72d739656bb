#!/usr/bin/env python3
"""Writes Alarm.wav, the alarm sound: two short alternating tones, 8 kHz, 8-bit
mono, about half a second (the client loops it). Run from this folder when
the sound should change: python3 makealarmwav.py"""
import math
import wave

RATE = 8000
frames = bytearray()
for tone in (880, 660):
    for i in range(RATE // 4):
        fade = min(1.0, i / 200, (RATE // 4 - i) / 200)
        value = math.sin(2 * math.pi * tone * i / RATE) * 90 * fade
        frames.append(int(128 + value))
with wave.open("Alarm.wav", "wb") as out:
    out.setnchannels(1)
    out.setsampwidth(1)
    out.setframerate(RATE)
    out.writeframes(bytes(frames))
